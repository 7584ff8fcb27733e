#!/usr/bin/env bash
# How the files here were made, with the taggers people use: lame for a few
# frames of silence, then id3v2, eyeD3 and mutagen. The files are checked in;
# run this again only to change them.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Four frames of 8 kHz silence: a real MP3 stream of a few hundred bytes.
/usr/bin/python3 - "$work/silence.wav" <<'PY'
import sys, wave
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(8000)
    w.writeframes(b"\0\0" * 2304)
PY
lame --quiet -b 8 -m m --resample 8 "$work/silence.wav" "$work/audio.mp3"
fresh() { cp "$work/audio.mp3" "$1"; }

# ID3v2.3, ISO-8859-1 frames, by id3v2 (its ID3v2 tag only).
fresh v23-latin1-id3v2.mp3
id3v2 -2 -t "Café del Mar" -a "Björk" -A "Début" -y 1993 -T 3/12 -g 17 \
  -c "Good" v23-latin1-id3v2.mp3

# ID3v2.4, UTF-8 frames, by eyeD3.
fresh v24-utf8-eyed3.mp3
eyeD3 --quiet --no-color --to-v2.4 --encoding utf8 -t "日本の歌" -a "Röyksopp" \
  -A "Melody A.M." --recording-date 2001 -n 7 -G "Electronic" -c "Nice" v24-utf8-eyed3.mp3 >/dev/null

# ID3v2.3, UTF-16 frames with a byte order mark, by eyeD3.
fresh v23-utf16-eyed3.mp3
eyeD3 --quiet --no-color --to-v2.3 --encoding utf16 -t "Ελληνικά" -a "Čapek" \
  -A "Ünïcödé" --recording-date 1999 -n 11 -N 14 -G "Jazz" v23-utf16-eyed3.mp3 >/dev/null

# ID3v2.4 UTF-16BE and ID3v2.3 UTF-16, by mutagen; then the two files with
# both tags: one whose block cut the title at 30 bytes, one whose block is
# whole (and tells another story than the ID3v2 tag).
/usr/bin/python3 - "$work/audio.mp3" <<'PY'
import shutil, sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB, TDRC, TRCK, TCON, COMM
audio = sys.argv[1]

def tagged(name, frames, version=4, v1=0):
    shutil.copy(audio, name)
    tag = ID3()
    for frame in frames:
        tag.add(frame)
    tag.save(name, v1=v1, v2_version=version)

tagged("v24-utf16be-mutagen.mp3", [
    TIT2(encoding=2, text="Żółw"), TPE1(encoding=2, text="Łucja"),
    TALB(encoding=2, text="Zoo"), TDRC(encoding=2, text="2004-05-06"),
    TRCK(encoding=2, text="2"), TCON(encoding=2, text="(9)")])
tagged("both-cut-mutagen.mp3", [
    TIT2(encoding=3, text="Eple (a very long title that was cut by the block)"),
    TPE1(encoding=3, text="Röyksopp"), TALB(encoding=3, text="Melody A.M."),
    TDRC(encoding=3, text="2001"), TRCK(encoding=3, text="4/11"),
    TCON(encoding=3, text="Electronic"),
    COMM(encoding=3, lang="eng", desc="", text="Comment")], v1=2)
tagged("both-whole-mutagen.mp3", [
    TIT2(encoding=3, text="A title of the ID3v2 tag only"),
    TPE1(encoding=3, text="Another Artist")], version=3)
PY
# The whole block of that last file: its own texts, which no ID3v2 text starts.
/usr/bin/python3 - both-whole-mutagen.mp3 <<'PY'
import sys
def field(text, width): return text.encode("latin-1").ljust(width, b"\0")
block = (b"TAG" + field("Block Title", 30) + field("Block Artist", 30) +
         field("Block Album", 30) + b"1980" + field("", 28) + b"\0\x05" + bytes([13]))
with open(sys.argv[1], "ab") as f: f.write(block)
PY
ls -l *.mp3
