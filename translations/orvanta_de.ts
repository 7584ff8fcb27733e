<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>LogSaveDialog</name>
    <message>
        <source>Location of log file.</source>
        <translation>Ort der Protokolldatei.</translation>
    </message>
    <message>
        <source>%1
This file is set to read-only.
Try again with a different file name.</source>
        <translation>%1
Diese Datei ist schreibgeschützt.
Versuchen Sie es mit einem anderen Dateinamen.</translation>
    </message>
    <message>
        <source>%1
You don&apos;t have permission to save in this location.</source>
        <translation>%1
Sie haben keine Berechtigung, an diesem Ort zu speichern.</translation>
    </message>
</context>
<context>
    <name>MessageBoxes</name>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
</context>
<context>
    <name>PatternBox</name>
    <message>
        <source>Tags: ID3v2 first, then ID3v1 (2,1)</source>
        <translation>Tags: zuerst ID3v2, dann ID3v1 (2,1)</translation>
    </message>
    <message>
        <source>Tags: ID3v1 first, then ID3v2 (1,2)</source>
        <translation>Tags: zuerst ID3v1, dann ID3v2 (1,2)</translation>
    </message>
    <message>
        <source>Tags: ID3v1 only (1)</source>
        <translation>Tags: nur ID3v1 (1)</translation>
    </message>
    <message>
        <source>An empty pattern gives no name; the last one is kept.</source>
        <translation>Ein leeres Muster ergibt keinen Namen; das letzte bleibt.</translation>
    </message>
</context>
<context>
    <name>RunListDialog</name>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>Ergebnisse</translation>
    </message>
    <message>
        <source>#</source>
        <translation>#</translation>
    </message>
    <message>
        <source>Old name</source>
        <translation>Alter Name</translation>
    </message>
    <message>
        <source>New name</source>
        <translation>Neuer Name</translation>
    </message>
    <message>
        <source>What will happen</source>
        <translation>Was geschehen wird</translation>
    </message>
    <message>
        <source>What happened</source>
        <translation>Was geschehen ist</translation>
    </message>
    <message>
        <source>Files of the preview</source>
        <translation>Dateien der Vorschau</translation>
    </message>
    <message>
        <source>Files of the run</source>
        <translation>Dateien des Laufs</translation>
    </message>
    <message>
        <source>Only &amp;problems</source>
        <translation>Nur &amp;Probleme</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>Copies the rows shown, with whole paths</source>
        <translation>Kopiert die gezeigten Zeilen, mit ganzen Pfaden</translation>
    </message>
    <message>
        <source>S&amp;tart the run</source>
        <translation>Lauf s&amp;tarten</translation>
    </message>
    <message>
        <source>Open &amp;log</source>
        <translation>Protoko&amp;ll öffnen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>kopieren</translation>
    </message>
    <message>
        <source>copied</source>
        <translation>kopiert</translation>
    </message>
    <message>
        <source>move</source>
        <translation>verschieben</translation>
    </message>
    <message>
        <source>moved</source>
        <translation>verschoben</translation>
    </message>
    <message>
        <source>rename</source>
        <translation>umbenennen</translation>
    </message>
    <message>
        <source>renamed</source>
        <translation>umbenannt</translation>
    </message>
    <message>
        <source>unchanged</source>
        <translation>unverändert</translation>
    </message>
    <message>
        <source>skipped: no tag</source>
        <translation>übersprungen: kein Tag</translation>
    </message>
    <message>
        <source>will ask: no tag</source>
        <translation>wird fragen: kein Tag</translation>
    </message>
    <message>
        <source>skip: no tag</source>
        <translation>überspringen: kein Tag</translation>
    </message>
    <message>
        <source>skipped: taken</source>
        <translation>übersprungen: Name vergeben</translation>
    </message>
    <message>
        <source>will ask: taken</source>
        <translation>wird fragen: Name vergeben</translation>
    </message>
    <message>
        <source>skip: taken</source>
        <translation>überspringen: Name vergeben</translation>
    </message>
    <message>
        <source>would fail: %1</source>
        <translation>würde scheitern: %1</translation>
    </message>
    <message>
        <source>failed: %1</source>
        <translation>gescheitert: %1</translation>
    </message>
    <message>
        <source>Total: %1, to be done: %2, to be skipped: %3</source>
        <translation>Gesamt: %1, zu erledigen: %2, zu überspringen: %3</translation>
    </message>
    <message>
        <source>Total: %1, processed: %2, skipped: %3</source>
        <translation>Gesamt: %1, verarbeitet: %2, übersprungen: %3</translation>
    </message>
</context>
<context>
    <name>TAboutForm1</name>
    <message>
        <source>About Orvanta v2.0.1</source>
        <translation>Über Orvanta v2.0.1</translation>
    </message>
    <message>
        <source>by the Orvanta developers</source>
        <translation>von den Orvanta-Entwicklern</translation>
    </message>
    <message>
        <source>This program is freeware.</source>
        <translation>Dieses Programm ist Freeware.</translation>
    </message>
    <message>
        <source>Comments &amp; bugreports can be sent to:</source>
        <translation>Kommentare &amp; Fehlerberichte bitte an:</translation>
    </message>
    <message>
        <source>Check out my homepage at:</source>
        <translation>Besuchen Sie meine Homepage:</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Location of (old) mp3-files:</source>
        <translation>Ort der (alten) MP3-Dateien:</translation>
    </message>
    <message>
        <source>Volume of the old mp3-files</source>
        <translation>Laufwerk der alten MP3-Dateien</translation>
    </message>
    <message>
        <source>Folder of the old mp3-files</source>
        <translation>Ordner der alten MP3-Dateien</translation>
    </message>
    <message>
        <source>Location of new mp3-files:</source>
        <translation>Ort der neuen MP3-Dateien:</translation>
    </message>
    <message>
        <source>Volume of the new mp3-files</source>
        <translation>Laufwerk der neuen MP3-Dateien</translation>
    </message>
    <message>
        <source>Folder of the new mp3-files</source>
        <translation>Ordner der neuen MP3-Dateien</translation>
    </message>
    <message>
        <source>The new name:</source>
        <translation>Der neue Name:</translation>
    </message>
    <message>
        <source>%N = Track, %G = Genre</source>
        <translation>%N = Titelnummer, %G = Genre</translation>
    </message>
    <message>
        <source>%A = Artist</source>
        <translation>%A = Interpret</translation>
    </message>
    <message>
        <source>%T = Title</source>
        <translation>%T = Titel</translation>
    </message>
    <message>
        <source>%B = Album</source>
        <translation>%B = Album</translation>
    </message>
    <message>
        <source>%Y = Year</source>
        <translation>%Y = Jahr</translation>
    </message>
    <message>
        <source>%C = Comments</source>
        <translation>%C = Notiz</translation>
    </message>
    <message>
        <source>All other caracters are copied</source>
        <translation>Alle anderen Zeichen gehen</translation>
    </message>
    <message>
        <source>into the filename.</source>
        <translation>unverändert in den Namen.</translation>
    </message>
    <message>
        <source>Spaces in the new filename:</source>
        <translation>Leerzeichen im neuen Namen:</translation>
    </message>
    <message>
        <source>Do not change spaces</source>
        <translation>Nicht verändern</translation>
    </message>
    <message>
        <source>Remove spaces</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Replace spaces by:</source>
        <translation>Ersetzen durch:</translation>
    </message>
    <message>
        <source>Replacement for spaces</source>
        <translation>Ersatz für Leerzeichen</translation>
    </message>
    <message>
        <source>The new mp3-files:</source>
        <translation>Die neuen MP3-Dateien:</translation>
    </message>
    <message>
        <source>Copy mp3-files</source>
        <translation>Dateien kopieren</translation>
    </message>
    <message>
        <source>Move mp3-files</source>
        <translation>Dateien verschieben</translation>
    </message>
    <message>
        <source>Rename mp3-files</source>
        <translation>Dateien umbenennen</translation>
    </message>
    <message>
        <source>When I can&apos;t do the job:</source>
        <translation>Wenn es nicht weitergeht:</translation>
    </message>
    <message>
        <source>Skip the file</source>
        <translation>Datei überspringen</translation>
    </message>
    <message>
        <source>Ask me!</source>
        <translation>Mich fragen!</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>Status:</translation>
    </message>
    <message>
        <source>Total mp3-files:</source>
        <translation>Dateien gesamt:</translation>
    </message>
    <message>
        <source>Skipped mp3-files:</source>
        <translation>Übersprungen:</translation>
    </message>
    <message>
        <source>Processed mp3-files:</source>
        <translation>Verarbeitet:</translation>
    </message>
    <message>
        <source>Total progress:</source>
        <translation>Gesamtfortschritt:</translation>
    </message>
    <message>
        <source>Log file:</source>
        <translation>Protokolldatei:</translation>
    </message>
    <message>
        <source>Create log file</source>
        <translation>Protokollieren</translation>
    </message>
    <message>
        <source>Choose the log file</source>
        <translation>Protokolldatei wählen</translation>
    </message>
    <message>
        <source>&amp;Start Processing!</source>
        <translation>Verarbeitung &amp;starten!</translation>
    </message>
    <message>
        <source>&amp;Abort processing</source>
        <translation>Verarbeitung &amp;abbrechen</translation>
    </message>
    <message>
        <source>A&amp;bout</source>
        <translation>Ü&amp;ber</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>B&amp;eenden</translation>
    </message>
    <message>
        <source>Pre&amp;view...</source>
        <translation>&amp;Vorschau...</translation>
    </message>
    <message>
        <source>&amp;Results...</source>
        <translation>Er&amp;gebnisse...</translation>
    </message>
</context>
<context>
    <name>TForm2</name>
    <message>
        <source>File already exists or error creating this file...</source>
        <translation>Datei existiert schon oder kann nicht angelegt werden...</translation>
    </message>
    <message>
        <source>Old filename:</source>
        <translation>Alter Dateiname:</translation>
    </message>
    <message>
        <source>Please specify a new name:</source>
        <translation>Bitte einen neuen Namen angeben:</translation>
    </message>
    <message>
        <source>Note: the extention (.mp3) must be left unchanged!</source>
        <translation>Hinweis: die Endung (.mp3) muss erhalten bleiben!</translation>
    </message>
    <message>
        <source>&amp;Skip</source>
        <translation>Über&amp;springen</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
</context>
<context>
    <name>TID3Form1</name>
    <message>
        <source>ID3-tag not found!</source>
        <translation>ID3-Tag nicht gefunden!</translation>
    </message>
    <message>
        <source>Filename:</source>
        <translation>Dateiname:</translation>
    </message>
    <message>
        <source>Suggested format:</source>
        <translation>Vorgeschlagenes Format:</translation>
    </message>
    <message>
        <source>No suggestion</source>
        <translation>Kein Vorschlag</translation>
    </message>
    <message>
        <source>Title - Artist</source>
        <translation>Titel - Interpret</translation>
    </message>
    <message>
        <source>Artist - Title</source>
        <translation>Interpret - Titel</translation>
    </message>
    <message>
        <source>(Artist) Title</source>
        <translation>(Interpret) Titel</translation>
    </message>
    <message>
        <source>ID3-tag (v1.0):</source>
        <translation>ID3-Tag (v1.0):</translation>
    </message>
    <message>
        <source>Artist:</source>
        <translation>Interpret:</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>Titel:</translation>
    </message>
    <message>
        <source>Album:</source>
        <translation>Album:</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Jahr</translation>
    </message>
    <message>
        <source>Comments:</source>
        <translation>Notiz:</translation>
    </message>
    <message>
        <source>Genre:</source>
        <translation>Genre:</translation>
    </message>
    <message>
        <source>&amp;Skip</source>
        <translation>Über&amp;springen</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
</context>
</TS>
