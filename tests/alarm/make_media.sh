#!/bin/sh
# make_media.sh OUTDIR: small test files, one per format the audio layer must play, made with the
# Debian encoders. Each holds a 0.5 s 440 Hz tone (loop.wav: 0.3 s, for the looping test).
set -eu
out=$1
mkdir -p "$out"
cd "$out"
q="-hide_banner -loglevel error -y"
sox -n -r 44100 -c 2 -b 16 tone.wav synth 0.5 sine 440 gain -6
sox -n -r 44100 -c 2 -b 16 loop.wav synth 0.3 sine 441 gain -6
sox tone.wav tone.aiff
sox tone.wav tone.flac
lame --quiet -b 128 tone.wav tone.mp3
# An mp3 behind a large ID3v2 tag (as cover art makes it): the first frame lies far from the start.
lame --quiet -b 128 --add-id3v2 --tt "Tagged" --pad-id3v2-size 20000 tone.wav tagged.mp3
ffmpeg $q -i tone.wav -c:a mp2 -b:a 192k tone.mp2
ffmpeg $q -i tone.wav -c:a libvorbis tone.ogg
ffmpeg $q -i tone.wav -c:a libopus tone.opus.ogg
ffmpeg $q -i tone.wav -c:a aac -b:a 128k tone.m4a
ffmpeg $q -i tone.wav -c:a aac -b:a 128k -f adts tone.aac
ffmpeg $q -i tone.wav -c:a wmav2 tone.wma
printf 'This is a note, not a sound.\r\n' > notaudio.mp3
touch empty.wav
# A three-minute song for the benchmark: decoded whole it would take 32 MB.
sox -n -r 44100 -c 2 -b 16 long.wav synth 180 sine 300-900 sine 450-1350 gain -9
lame --quiet -b 96 long.wav long.mp3
rm -f long.wav
