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
    <name>RunHistoryDialog</name>
    <message>
        <source>Run history</source>
        <translation>Verlauf der Läufe</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Program</source>
        <translation>Programm</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>Aktion</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Target folder</source>
        <translation>Zielordner</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>Kept runs, newest first</source>
        <translation>Aufbewahrte Läufe, neueste zuerst</translation>
    </message>
    <message>
        <source>No run is kept.</source>
        <translation>Es ist kein Lauf aufbewahrt.</translation>
    </message>
    <message>
        <source>&amp;Undo this run...</source>
        <translation>Diesen Lauf &amp;rückgängig machen...</translation>
    </message>
    <message>
        <source>Shows what undo will do, before it does it</source>
        <translation>Zeigt, was das Rückgängigmachen tun wird, bevor es das tut</translation>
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
        <source>move</source>
        <translation>verschieben</translation>
    </message>
    <message>
        <source>rename</source>
        <translation>umbenennen</translation>
    </message>
    <message>
        <source>rename given files</source>
        <translation>angegebene Dateien umbenennen</translation>
    </message>
    <message>
        <source>undo</source>
        <translation>rückgängig machen</translation>
    </message>
    <message>
        <source>window</source>
        <translation>Fenster</translation>
    </message>
    <message>
        <source>The run of %1 (%2, %3; files: %4): %5</source>
        <translation>Der Lauf vom %1 (%2, %3; Dateien: %4): %5</translation>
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
    <message>
        <source>Preview of the undo</source>
        <translation>Vorschau des Rückgängigmachens</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig machen</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Put back as</source>
        <translation>Zurück als</translation>
    </message>
    <message>
        <source>What undo will do</source>
        <translation>Was das Rückgängigmachen tun wird</translation>
    </message>
    <message>
        <source>What undo did</source>
        <translation>Was das Rückgängigmachen getan hat</translation>
    </message>
    <message>
        <source>Files of the undo preview</source>
        <translation>Dateien der Vorschau des Rückgängigmachens</translation>
    </message>
    <message>
        <source>Files of the undo</source>
        <translation>Dateien des Rückgängigmachens</translation>
    </message>
    <message>
        <source>&amp;Undo the run</source>
        <translation>Lauf &amp;rückgängig machen</translation>
    </message>
    <message>
        <source>move back</source>
        <translation>zurückverschieben</translation>
    </message>
    <message>
        <source>moved back</source>
        <translation>zurückverschoben</translation>
    </message>
    <message>
        <source>rename back</source>
        <translation>zurückbenennen</translation>
    </message>
    <message>
        <source>renamed back</source>
        <translation>zurückbenannt</translation>
    </message>
    <message>
        <source>remove the copy</source>
        <translation>Kopie entfernen</translation>
    </message>
    <message>
        <source>copy removed</source>
        <translation>Kopie entfernt</translation>
    </message>
    <message>
        <source>copy again</source>
        <translation>erneut kopieren</translation>
    </message>
    <message>
        <source>copied again</source>
        <translation>erneut kopiert</translation>
    </message>
    <message>
        <source>skip: %1</source>
        <translation>überspringen: %1</translation>
    </message>
    <message>
        <source>skipped: %1</source>
        <translation>übersprungen: %1</translation>
    </message>
    <message>
        <source>Total: %1, to be undone: %2, to be skipped: %3</source>
        <translation>Gesamt: %1, rückgängig zu machen: %2, zu überspringen: %3</translation>
    </message>
    <message>
        <source>Total: %1, undone: %2, skipped: %3</source>
        <translation>Gesamt: %1, rückgängig gemacht: %2, übersprungen: %3</translation>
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
    <message>
        <source>No run is kept that undo could take back.</source>
        <translation>Es ist kein Lauf aufbewahrt, der rückgängig gemacht werden könnte.</translation>
    </message>
    <message>
        <source>The journal %1 cannot be read.</source>
        <translation>Das Journal %1 kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>&amp;Undo last run...</source>
        <translation>Lauf &amp;rückgängig...</translation>
    </message>
    <message>
        <source>Run &amp;history...</source>
        <translation>Ver&amp;lauf...</translation>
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
<context>
    <name>UndoReason</name>
    <message>
        <source>it is no longer there</source>
        <translation>sie ist nicht mehr da</translation>
    </message>
    <message>
        <source>the old name is taken</source>
        <translation>der alte Name ist vergeben</translation>
    </message>
    <message>
        <source>the name of the copy is taken</source>
        <translation>der Name der Kopie ist vergeben</translation>
    </message>
    <message>
        <source>it is no longer the file that was copied</source>
        <translation>sie ist nicht mehr die Datei, die kopiert wurde</translation>
    </message>
    <message>
        <source>the file it was copied from is gone</source>
        <translation>die Datei, von der sie kopiert wurde, ist fort</translation>
    </message>
    <message>
        <source>no run of Orvanta writes this line</source>
        <translation>kein Lauf von Orvanta schreibt diese Zeile</translation>
    </message>
    <message>
        <source>the line can be read in more than one way</source>
        <translation>die Zeile lässt sich auf mehr als eine Art lesen</translation>
    </message>
    <message>
        <source>the tag appended to it stays</source>
        <translation>das angehängte Tag bleibt</translation>
    </message>
</context>
</TS>
