#!/usr/bin/env bash
# Makes every sound of the game from scratch: effects and music synthesised with sox, the guide's
# voice lines spoken by espeak-ng in English and Russian from voice_lines.tsv beside this script, all
# encoded as small OGG Vorbis files by tools/ogg_encode.cpp (fixed stream serial). sox runs in
# repeatable mode without dither, so running the script again changes no file.
#
# Usage: content/Sounds/make_sounds.sh        (needs sox, espeak-ng, libsndfile and libvorbis)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

g++ -O2 -std=c++20 "$root/tools/ogg_encode.cpp" -lsndfile -lvorbisenc -lvorbis -logg -o "$work/ogg_encode"

SOX=(sox -R -D -V1)
RATE=44100

# Loudness: effects peak-normalised to -3 dBFS after a gentle low-pass (soft, no harsh highs).
finish() {  # finish <raw.wav> <out.ogg> [gain dB]
    local gain="${3:-0}"
    "${SOX[@]}" "$1" -r $RATE -c 1 -b 16 "$work/final.wav" lowpass 6000 norm -3 gain "$gain"
    mkdir -p "$(dirname "$2")"
    "$work/ogg_encode" "$work/final.wav" "$2" 0.3
}

effect() {  # effect <name> <sox synth and effects...>
    local name="$1"
    shift
    "${SOX[@]}" -n -r $RATE -c 1 -b 16 "$work/raw.wav" "$@"
    finish "$work/raw.wav" "$here/NonLanguage/$name.ogg"
}

# A soft wooden click: a short pluck with a fast decay.
effect "Button - Click" synth 0.08 pluck C6 fade q 0.002 0.08 0.06
# A wet splat: pink noise through a falling band-pass.
effect "blot" synth 0.35 pinknoise fade q 0.01 0.35 0.25 bandpass 500 1.5 tremolo 18 40
# Paint pouring: brown noise swell.
effect "bucket" synth 0.45 brownnoise fade h 0.05 0.45 0.25 lowpass 1200
# A sticky pop.
effect "Stickers" synth 0.15 sine 900-300 fade q 0.005 0.15 0.1
# Water pistol: a short hiss with a drop.
effect "Pistol" synth 0.2 whitenoise fade q 0.002 0.2 0.18 bandpass 2500 2 synth 0.2 sine mix 700-200
# Paint gun: a deeper thump.
effect "Gun" synth 0.3 brownnoise fade q 0.002 0.3 0.25 lowpass 800 synth 0.3 sine mix 180-60
# Machine gun: four quick thumps.
"${SOX[@]}" -n -r $RATE -c 1 -b 16 "$work/one.wav" synth 0.07 brownnoise fade q 0.002 0.07 0.05 lowpass 900
"${SOX[@]}" "$work/one.wav" "$work/one.wav" "$work/one.wav" "$work/one.wav" "$work/raw.wav"
finish "$work/raw.wav" "$here/NonLanguage/MachineGun.ogg"
# Album opening: a rising two-note chime.
"${SOX[@]}" -n -r $RATE -c 1 -b 16 "$work/a.wav" synth 0.15 pluck E5 fade q 0.005 0.15 0.1
"${SOX[@]}" -n -r $RATE -c 1 -b 16 "$work/b.wav" synth 0.3 pluck A5 fade q 0.005 0.3 0.25
"${SOX[@]}" "$work/a.wav" "$work/b.wav" "$work/raw.wav"
finish "$work/raw.wav" "$here/NonLanguage/album_open.ogg"
# Brush on paper (looped by the game while painting, restarted when it ends).
effect "shovel_loop3" synth 0.6 pinknoise fade h 0.05 0.6 0.1 bandpass 1800 1 tremolo 6 30 gain -6
# Tool loops of the painting scene.
effect "spray" synth 0.5 whitenoise bandpass 4000 1.5 tremolo 30 20 gain -8
effect "line" synth 0.5 pinknoise bandpass 1200 1 tremolo 4 20 gain -8
effect "eraser" synth 0.5 brownnoise bandpass 900 1 tremolo 8 40 gain -8

# Music: three calm looping tunes in C major, quieter than the effects.
tune() {  # tune <name> <notes...>
    local name="$1"
    shift
    local parts=()
    local i=0
    for note in "$@"; do
        "${SOX[@]}" -n -r $RATE -c 1 -b 16 "$work/n$i.wav" synth 0.5 pluck "$note" fade q 0.01 0.5 0.2
        parts+=("$work/n$i.wav")
        i=$((i + 1))
    done
    "${SOX[@]}" "${parts[@]}" "$work/raw.wav" reverb 30
    "${SOX[@]}" "$work/raw.wav" -r $RATE -c 1 -b 16 "$work/final.wav" lowpass 5000 norm -9
    mkdir -p "$here/Music"
    "$work/ogg_encode" "$work/final.wav" "$here/Music/$name.ogg" 0.3
}
tune "menu_music" C4 E4 G4 E4 F4 A4 G4 E4 D4 F4 E4 C4 D4 B3 C4 G3
tune "painting_music" E4 G4 C5 G4 A4 F4 G4 E4 F4 D4 E4 C4 D4 G3 C4 C4
tune "gallery_music" G4 E4 C4 E4 F4 D4 B3 D4 E4 C4 A3 C4 D4 G3 C4 C4
# The title scene's tune, played by its clip name, so it sits with the language-independent sounds.
tune "GameBackground" C4 G4 E4 G4 A4 G4 E4 C4 D4 F4 A4 F4 G4 E4 D4 C4
mv "$here/Music/GameBackground.ogg" "$here/NonLanguage/GameBackground.ogg"

# The guide's voice lines: a raised pitch and a slower rate.
speak() {  # speak <voice> <folder> <clip> <text>
    espeak-ng -v "$1" -p 72 -s 135 -a 160 -w "$work/voice.wav" "$4"
    "${SOX[@]}" "$work/voice.wav" -r 22050 -c 1 -b 16 "$work/final.wav" highpass 120 norm -3
    mkdir -p "$here/MultiLanguage/$2"
    "$work/ogg_encode" "$work/final.wav" "$here/MultiLanguage/$2/$3.ogg" 0.0
}
while IFS=$'\t' read -r clip english russian; do
    case "$clip" in '#'* | '') continue ;; esac
    if [ "$clip" = rateme ]; then
        # The rating prompt's voice line lives with the prompt, named rateme_<Language>.
        speak en-us ../../RateMeModuleRes rateme_English "$english"
        speak ru ../../RateMeModuleRes rateme_Russian "$russian"
        continue
    fi
    speak en-us English "$clip" "$english"
    speak ru Russian "$clip" "$russian"
done < "$here/voice_lines.tsv"

echo "make_sounds: $(find "$here" -name '*.ogg' | wc -l) clips, $(du -sh "$here" | cut -f1)"
