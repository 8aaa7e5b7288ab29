#!/usr/bin/env python3
"""The program's built-in sounds, composed and synthesised here.

    sounds.py list                 names of every sound
    sounds.py mp3 NAME OUT.mp3     one built-in sound (sox adds the room, lame encodes)
    sounds.py wav NAME OUT.wav     one of the WAVE resources (Metronome, Silence)

Tunes are our own unless marked traditional (public-domain melodies: nursery tunes, carols,
classical pieces and the Westminster chime)."""

import math
import os
import random
import subprocess
import sys
import tempfile

from synth import (SR, Mix, biquad, fade_in, fade_out, formants, freq, glide_tone, melody, modal, noise, noise_hit,
                   parse, pluck, samples, tone, write_mono_wav)

# ----------------------------------------------------------------------------------------------
# Instruments


def piano(f, seconds):
    """Hammered strings: slightly stretched partials, two unison strings per note that beat and
    give the fast-then-slow decay of a piano, and a damper after the note's length."""
    ring = max(seconds + 0.25, 1.6)
    scale = (261.6 / f) ** 0.45
    parts = []
    for n in range(1, 10):
        ratio = n * math.sqrt(1 + 0.00035 * n * n)
        amp = 1.0 / n ** 1.25
        tau = 1.6 * scale / (1 + 0.5 * (n - 1))
        parts.append((ratio, amp * 0.6, tau * 0.35))
        parts.append((ratio * 1.0009, amp * 0.4, tau * 1.6))
    buf = list(modal(f, ring, tuple(parts), attack=0.003, click=0.15, seed=int(f)))
    return _damped(buf, seconds + 0.12, 0.2)


def _damped(buf, at, release):
    start = samples(at)
    r = samples(release)
    for i in range(start, len(buf)):
        buf[i] *= max(0.0, 1.0 - (i - start) / r)
    return buf[: start + r]


def bell(f, seconds=4.0):
    """A struck bell after the partials of a cast bell: hum, prime, minor tierce, quint,
    nominal and upper partials, the low ones ringing longest."""
    parts = ((0.5, 0.5, 0.9 * seconds), (1.0, 0.8, 0.5 * seconds), (1.2, 0.6, 0.35 * seconds),
             (1.5, 0.35, 0.3 * seconds), (2.0, 0.9, 0.22 * seconds), (2.51, 0.3, 0.12 * seconds),
             (2.99, 0.25, 0.1 * seconds), (4.07, 0.15, 0.06 * seconds), (1.003, 0.3, 0.5 * seconds))
    return modal(f, seconds, parts, attack=0.001, click=0.25, seed=int(f))


def tubular(f, seconds=3.5):
    """Tubular bell: the partials of a free bar; the heard pitch is the virtual one of partials
    4 to 6, so the tube's fundamental lies far below the note."""
    base = f / 2.0
    parts = ((1.0, 0.25, 1.2), (2.0, 0.9, 1.5), (3.0, 0.7, 1.1), (4.2, 0.6, 0.7), (5.4, 0.4, 0.45),
             (2.003, 0.3, 1.6), (6.8, 0.2, 0.25), (8.9, 0.08, 0.12))
    return modal(base, seconds, parts, attack=0.001, click=0.2, seed=int(f))


def handbell(f, seconds=2.2):
    parts = ((1.0, 1.0, 0.7), (1.002, 0.4, 0.9), (3.0, 0.35, 0.3), (5.2, 0.12, 0.12), (2.0, 0.08, 0.2))
    return modal(f, seconds, parts, attack=0.001, click=0.1, seed=int(f))


def glock(f, seconds=1.6):
    """Glockenspiel and celesta: metal bars with their high, quickly fading overtones."""
    parts = ((1.0, 1.0, 0.55), (2.76, 0.3, 0.12), (5.4, 0.12, 0.05), (1.0015, 0.3, 0.7))
    return modal(f, seconds, parts, attack=0.001, click=0.12, seed=int(f))


def xylophone(f, seconds=0.7):
    parts = ((1.0, 1.0, 0.16), (3.0, 0.35, 0.05), (6.1, 0.1, 0.02), (1.002, 0.3, 0.2))
    return modal(f, seconds, parts, attack=0.0008, click=0.35, seed=int(f))


def marimba(f, seconds=0.9):
    parts = ((1.0, 1.0, 0.28), (4.0, 0.25, 0.06), (10.0, 0.05, 0.015))
    return modal(f, seconds, parts, attack=0.001, click=0.2, seed=int(f))


def music_box(f, seconds=1.8):
    """A steel comb tine: a cantilever's partials (1 : 6.27 : 17.55) plus a slightly detuned
    neighbour for the shimmer."""
    parts = ((1.0, 1.0, 0.9), (1.003, 0.35, 1.1), (6.27, 0.25, 0.08), (17.55, 0.08, 0.02))
    return modal(f, seconds, parts, attack=0.0006, click=0.15, seed=int(f))


def toy_piano(f, seconds=1.0):
    parts = ((1.0, 1.0, 0.35), (2.0, 0.4, 0.2), (3.9, 0.3, 0.08), (9.2, 0.1, 0.02), (1.004, 0.3, 0.4))
    return modal(f, seconds, parts, attack=0.001, click=0.3, seed=int(f))


def steel_pan(f, seconds=1.1):
    parts = ((1.0, 1.0, 0.45), (2.0, 0.7, 0.3), (3.0, 0.25, 0.15), (4.02, 0.12, 0.08), (1.5, 0.05, 0.1))
    return modal(f, seconds, parts, attack=0.002, click=0.12, seed=int(f))


def kalimba(f, seconds=1.2):
    parts = ((1.0, 1.0, 0.5), (5.9, 0.25, 0.05), (2.0, 0.06, 0.2), (1.004, 0.2, 0.6))
    return modal(f, seconds, parts, attack=0.001, click=0.25, seed=int(f))


def chime(f, seconds=5.0):
    """Wind chime tube: free-bar partials with long decays."""
    parts = ((1.0, 1.0, 1.8), (2.756, 0.5, 0.8), (5.404, 0.2, 0.35), (8.933, 0.08, 0.12), (1.0025, 0.4, 2.2))
    return modal(f, seconds, parts, attack=0.0008, click=0.15, seed=int(f * 3))


def guitar(f, seconds):
    return pluck(f, max(seconds, 2.2), t60=2.6, brightness=0.45, pick=0.18)


def harp(f, seconds):
    return pluck(f, max(seconds, 2.8), t60=3.2, brightness=0.3, pick=0.5)


def harpsichord(f, seconds):
    return pluck(f, max(seconds, 1.6), t60=2.2, brightness=0.8, pick=0.1)


def ukulele(f, seconds):
    return pluck(f, max(seconds, 1.0), t60=0.9, brightness=0.55, pick=0.2)


def pizzicato(f, seconds):
    buf = list(pluck(f, 0.75, t60=0.45, brightness=0.3, pick=0.25))
    return biquad(buf, "lowpass", 2600, 0.8)


def flute(f, seconds):
    return tone(f, seconds, ((1, 1.0), (2, 0.25), (3, 0.1), (4, 0.03)), attack=0.06, decay=0.1, sustain=0.85,
                release=0.12, vibrato=(5.2, 0.006), breath=0.12)


def pan_pipe(f, seconds):
    return tone(f, seconds + 0.15, ((1, 1.0), (2, 0.08), (3, 0.12)), attack=0.04, decay=0.15, sustain=0.7,
                release=0.25, vibrato=(4.5, 0.003), vibrato_delay=0.3, breath=0.15, glide=0.01)


def strings(f, seconds):
    harmonics = tuple((n, 1.0 / n) for n in range(1, 14))
    buf = list(tone(f, seconds + 0.1, harmonics, attack=0.05, decay=0.1, sustain=0.9, release=0.12,
                    vibrato=(5.6, 0.004), vibrato_delay=0.1))
    return biquad(buf, "lowpass", 3200, 0.7)


def pad(f, seconds):
    """Soft chord voice: two detuned triangle-like tones with a slow swell."""
    harmonics = ((1, 1.0), (3, 0.11), (5, 0.04))
    a = tone(f * 0.997, seconds, harmonics, attack=1.0, decay=0.5, sustain=0.8, release=1.2, vibrato=(0.3, 0.002))
    b = tone(f * 1.003, seconds, harmonics, attack=1.2, decay=0.5, sustain=0.8, release=1.2, vibrato=(0.23, 0.002))
    return [x + y for x, y in zip(a, b)]


def beep(f, seconds):
    """A soft-edged digital beep: a square wave's first harmonics."""
    return tone(f, seconds, ((1, 1.0), (3, 0.22), (5, 0.08)), attack=0.004, decay=0.01, sustain=1.0, release=0.01)


# ----------------------------------------------------------------------------------------------
# The sounds


def alarm(mix):
    # Groups of four beeps that grow a little louder; the last group rises a step.
    for group in range(6):
        pitch = 2093.0 if group < 5 else 2349.3
        for k in range(4):
            mix.add(beep(pitch, 0.07), 0.25 + group * 0.9 + k * 0.13, 0.45 + 0.09 * group)
    return {"reverb": (20, 50, 30), "length": 6.0}


def bells(mix):
    # A peal of six church bells: two rounds, then a change (1-3-5-2-4-6), then rounds again.
    tenor = ["C5", "B4", "A4", "G4", "F4", "E4"]
    rows = [[0, 1, 2, 3, 4, 5]] * 2 + [[0, 2, 4, 1, 3, 5], [2, 0, 4, 1, 5, 3], [0, 1, 2, 3, 4, 5]]
    t = 0.1
    for row in rows:
        for bell_index in row:
            pan = -0.6 + 0.24 * bell_index
            mix.add(bell(freq(tenor[bell_index]), 4.5), t, 0.8, pan)
            t += 0.27
        t += 0.27  # the open handstroke lead
    return {"reverb": (60, 40, 90), "length": 12.0}


def bells7(mix):
    # Handbells: a rising seven-note figure answered by a falling one, over a low bell.
    up = parse("C5/1 D5/1 E5/1 F5/1 G5/1 A5/1 B5/1 C6/3")
    down = parse("C6/1 B5/1 A5/1 G5/1 F5/1 E5/1 D5/1 C5/3")
    beat = 0.24
    t = melody(mix, handbell, up, 0.1, beat, 0.8, -0.3)
    melody(mix, handbell, down, t + 0.2, beat, 0.8, 0.3)
    for at, note in ((0.1, "C4"), (2.5, "G3"), (4.9, "C4")):
        mix.add(handbell(freq(note), 3.0), at, 0.6)
    return {"reverb": (55, 40, 70), "length": 8.0}


def birds(mix):
    rnd = random.Random(41)
    # A warbler's trill: fast rising syllables.
    for phrase, start in enumerate((0.3, 3.4, 6.6)):
        for k in range(12):
            f0 = 3200 + rnd.uniform(-150, 150)
            pts = ((0.0, f0, 0.0), (0.008, f0 + 400, 0.9), (0.035, f0 + 1400, 0.7), (0.05, f0 + 1700, 0.0))
            mix.add(glide_tone(pts, ((1, 1.0), (2, 0.08)), seed=k), start + k * 0.065, 0.45, -0.5)
    # A thrush-like whistle: slow falling notes.
    for start in (1.5, 4.6, 8.2):
        for k, (a, b) in enumerate(((2600, 2300), (2900, 2500), (2400, 2150))):
            pts = ((0.0, a, 0.0), (0.03, a, 0.8), (0.2, b, 0.7), (0.24, b * 0.97, 0.0))
            mix.add(glide_tone(pts, ((1, 1.0), (2, 0.05)), seed=k + 10), start + k * 0.3, 0.5, 0.45)
    # A chickadee-like call: two clear notes, the second lower.
    for start in (2.5, 5.6, 9.1):
        for k, f0 in enumerate((3900, 3400)):
            pts = ((0.0, f0, 0.0), (0.02, f0, 0.8), (0.16, f0 * 0.98, 0.7), (0.2, f0 * 0.97, 0.0))
            mix.add(glide_tone(pts, ((1, 1.0),), seed=k + 20), start + k * 0.24, 0.35, 0.1)
    # Quick "tweets" far away.
    for k in range(10):
        at = rnd.uniform(0.2, 10.0)
        f0 = rnd.uniform(4200, 5200)
        pts = ((0.0, f0 - 800, 0.0), (0.01, f0 - 600, 0.6), (0.05, f0 + 500, 0.5), (0.06, f0 + 600, 0.0))
        mix.add(glide_tone(pts, ((1, 1.0),), seed=k + 30), at, 0.15, rnd.uniform(-0.9, 0.9))
    air = biquad(noise(10.5, 5), "lowpass", 500, 0.7)
    mix.add(fade_out(fade_in(air, 1.0), 1.0), 0.0, 0.05)
    return {"reverb": (40, 60, 80), "length": 10.5}


def childhood(mix):
    # Our own waltz for a toy piano.
    tune = parse("E5/1 G5/1 C6/1 G5/2 E5/1 F5/1 A5/1 F5/1 D5/3 D5/1 F5/1 B5/1 A5/2 F5/1 "
                 "E5/1 G5/1 E5/1 C5/3 E5/1 G5/1 C6/1 G5/2 E5/1 F5/1 A5/1 C6/1 B5/2 A5/1 "
                 "G5/1 E5/1 D5/1 C5/3")
    beat = 0.27
    melody(mix, toy_piano, tune, 0.05, beat, 0.8, 0.15)
    chords = ["C4+G4", "C4+G4", "F3+C4", "G3+D4", "G3+D4", "C4+G4", "C4+E4", "C4+G4", "C4+G4", "F3+A3", "F3+C4",
              "G3+D4", "G3+B3", "C4+G4"]
    bass = [(c, 3) for c in chords]
    melody(mix, toy_piano, bass, 0.05, beat, 0.35, -0.25)
    return {"reverb": (35, 50, 50), "length": 12.0}


def christmas(mix):
    # Traditional: the chorus of the sleigh-ride song, on a glockenspiel with sleigh bells.
    tune = parse("E5/1 E5/1 E5/2 E5/1 E5/1 E5/2 E5/1 G5/1 C5/1.5 D5/0.5 E5/4 F5/1 F5/1 F5/1.5 F5/0.5 "
                 "F5/1 E5/1 E5/1 E5/0.5 E5/0.5 E5/1 D5/1 D5/1 E5/1 D5/2 G5/2")
    beat = 0.3
    end = melody(mix, glock, tune, 0.1, beat, 0.7, 0.1)
    bass = parse("C3/2 G3/2 C3/2 G3/2 C3/2 G3/2 C3/2 E3/2 F3/2 C3/2 F3/2 C3/2 G3/2 D3/2 G3/2 B2/2")
    melody(mix, lambda f, s: pluck(f, 0.9, t60=0.8, brightness=0.25), bass, 0.1, beat, 0.45, -0.2)
    t = 0.1
    k = 0
    while t < end:
        for j, dt in enumerate((0.0, 0.03, 0.06)):
            hit = noise_hit(0.2, k * 10 + j, "bandpass", 6500 + 900 * j, 2.5, tau=0.05)
            mix.add(hit, t + dt, 0.35 if k % 2 == 0 else 0.22, 0.5)
        t += beat
        k += 1
    return {"reverb": (45, 50, 60), "length": 11.0}


def classic(mix):
    # Traditional: the opening of a famous bagatelle in A minor (Beethoven), with the pedal down.
    line = ("E5 D#5 E5 D#5 E5 B4 D5 C5 A4+A2 E3 A3 C4 E4 A4 B4+E2 E3 G#3 E4 G#4 B4 C5+A2 E3 A3 E4 "
            "E5 D#5 E5 D#5 E5 B4 D5 C5 A4+A2 E3 A3 C4 E4 A4 B4+E2 E3 G#3 E4 C5 B4 A4+A2 E3 A3")
    t = 0.1
    for note in line.split():
        for part in note.split("+"):
            low = freq(part) < 300  # the left hand's notes are held, the tune's are let go
            mix.add(piano(freq(part), 1.2 if low else 0.4), t, 0.5 if low else 0.7)
        t += 0.16
    return {"reverb": (45, 45, 60), "length": 9.5}


def classic2(mix):
    # Traditional: the opening of a serenade for strings (Mozart), violins in octaves over the bass.
    tune = parse("G4/2 -/1 D4/1 G4/2 -/1 D4/1 G4/1 D4/1 G4/1 B4/1 D5/4 C5/2 -/1 A4/1 C5/2 -/1 A4/1 "
                 "C5/1 A4/1 F#4/1 A4/1 D4/4")
    beat = 0.2
    melody(mix, strings, tune, 0.1, beat, 0.55, -0.3)
    lower = [((n[0][:-1] + str(int(n[0][-1]) - 1)) if n[0] else None, n[1]) for n in tune]
    melody(mix, strings, lower, 0.1, beat, 0.4, 0.3)
    bass = parse("G2/2 -/2 G2/2 -/2 G2/2 B2/2 D3/2 G2/2 A2/2 -/2 A2/2 -/2 D3/2 F#2/2 D2/4")
    melody(mix, strings, bass, 0.1, beat, 0.45, 0.0)
    return {"reverb": (50, 40, 70), "length": 7.5}


def classic3(mix):
    # Traditional: the minuet in G from a baroque notebook, on a harpsichord.
    tune = parse("D5/2 G4/1 A4/1 B4/1 C5/1 D5/2 G4/2 G4/2 E5/2 C5/1 D5/1 E5/1 F#5/1 G5/2 G4/2 G4/2 "
                 "C5/2 D5/1 C5/1 B4/1 A4/1 B4/2 C5/1 B4/1 A4/1 G4/1 F#4/2 G4/1 A4/1 B4/1 G4/1 A4/6")
    beat = 0.19
    melody(mix, harpsichord, tune, 0.1, beat, 0.6, 0.2)
    bass = parse("G3+B3/4 A3/2 B3/6 C4/6 B3/6 A3/6 G3/6 D4/4 B3/2 C4/2 D4/2 D3/2")
    melody(mix, harpsichord, bass, 0.1, beat, 0.45, -0.25)
    return {"reverb": (35, 40, 50), "length": 10.0}


def cuckoo(mix):
    # A cuckoo clock: the bird's two pipes calling four times over the clock's tick.
    call = lambda f, s: tone(f, s, ((1, 1.0), (2, 0.18), (3, 0.05)), attack=0.02, decay=0.08, sustain=0.8,
                             release=0.08, breath=0.1)
    for k in range(4):
        t = 0.6 + k * 1.15
        mix.add(call(freq("A5"), 0.28), t, 0.8)
        mix.add(call(freq("F5"), 0.5), t + 0.34, 0.8)
    for k in range(12):
        f0 = 2200 if k % 2 == 0 else 1700
        mix.add(modal(f0, 0.06, ((1, 1, 0.01), (2.3, 0.5, 0.005)), click=0.3, seed=k), 0.1 + k * 0.5, 0.2, -0.3)
    return {"reverb": (30, 50, 40), "length": 6.2}


def electricity(mix):
    # Electric: a buzzing arpeggio in A minor, a hum that swells, and a few sparks.
    hum = tone(100.0, 6.0, tuple((n, 1.0 / n) for n in range(1, 20)), attack=1.5, decay=0.5, sustain=0.7,
               release=1.0, vibrato=(7.0, 0.004))
    mix.add(biquad(list(hum), "lowpass", 900, 0.9), 0.0, 0.22)
    buzz = lambda f, s: biquad(list(tone(f, s, tuple((n, 1.0 / n) for n in range(1, 30, 2)), attack=0.005,
                                         decay=0.08, sustain=0.4, release=0.05)), "lowpass", 3000, 2.0)
    arp = ["A3", "C4", "E4", "A4", "E4", "C4"] * 2 + ["F3", "A3", "C4", "F4", "C4", "A3"] + \
          ["G3", "B3", "D4", "G4", "D4", "B3"] + ["A3", "C4", "E4", "A4", "C5", "E5"]
    for k, note in enumerate(arp):
        mix.add(buzz(freq(note), 0.16), 0.2 + k * 0.17, 0.55, -0.4 + 0.8 * ((k % 6) / 5))
    for at in (1.2, 2.9, 4.4, 5.3):
        pts = ((0.0, 3200.0, 0.9), (0.09, 180.0, 0.0))
        mix.add(glide_tone(pts, ((1, 1.0), (2, 0.4), (3, 0.2))), at, 0.35, 0.3)
        mix.add(noise_hit(0.1, int(at * 10), "highpass", 3000, 0.7, tau=0.015), at, 0.3, -0.2)
    return {"reverb": (25, 50, 40), "length": 6.5}


def flute_sound(mix):
    # Our own pastoral tune in D major.
    tune = parse("A4/1 D5/1 F#5/1 E5/1 D5/1 B4/1 A4/2 D5/1 E5/1 F#5/1 A5/1 G5/1 F#5/1 E5/3 "
                 "F#5/1 G5/1 A5/2 F#5/1 D5/1 E5/1 F#5/1 E5/1 C#5/1 D5/4")
    melody(mix, flute, tune, 0.15, 0.3, 0.7)
    return {"reverb": (55, 40, 70), "length": 9.0}


def glow(mix):
    # Warm chords swelling one into the next, with a few soft bell notes above.
    chords = ["C3+G3+E4+B4", "A2+E3+C4+G4+B4", "F2+C3+A3+E4", "G2+D3+B3+E4"]
    for k, chord in enumerate(chords):
        for j, note in enumerate(chord.split("+")):
            mix.add(pad(freq(note), 3.6), 0.1 + k * 3.0, 0.28, -0.5 + j * 0.25)
    for at, note in ((0.8, "E6"), (2.3, "G6"), (3.9, "C6"), (5.2, "B5"), (6.8, "A5"), (8.1, "C6"), (9.6, "B5"),
                     (11.0, "G5")):
        mix.add(glock(freq(note), 2.0), at, 0.22, 0.4)
    return {"reverb": (80, 60, 100), "length": 14.0}


def guitar_sound(mix):
    # Finger-picked C, A minor, F and G: bass, then the upper strings up and down.
    shapes = [["C3", "G3", "C4", "E4"], ["A2", "E3", "A3", "C4"], ["F2", "C3", "F3", "A3"], ["G2", "D3", "G3", "B3"]]
    t = 0.1
    step = 0.19
    for rep in range(2):
        for shape in shapes:
            bass, a, b, c = shape
            for note, gain in ((bass, 0.8), (a, 0.5), (b, 0.55), (c, 0.6), (b, 0.5), (a, 0.45)):
                mix.add(guitar(freq(note), 1.8), t, gain, 0.1 if note != bass else -0.2)
                t += step
    mix.add(guitar(freq("C3"), 3.0), t, 0.7, -0.2)
    for k, note in enumerate(("G3", "C4", "E4", "G4")):
        mix.add(guitar(freq(note), 3.0), t + 0.03 * (k + 1), 0.5, 0.1)
    return {"reverb": (35, 50, 50), "length": 12.0}


def happy(mix):
    # A bouncy ukulele groove with a marimba tune and hand claps.
    chords = [["C4", "E4", "G4", "C5"], ["G3", "D4", "G4", "B4"], ["A3", "E4", "A4", "C5"], ["F3", "C4", "F4", "A4"]]
    beat = 0.26
    pattern = (0.0, 1.0, 1.5, 2.5, 3.0)
    for rep in range(2):
        for k, chord in enumerate(chords):
            bar = 0.1 + (rep * 4 + k) * 4 * beat
            for p in pattern:
                for j, note in enumerate(chord):
                    mix.add(ukulele(freq(note), 0.5), bar + p * beat + 0.012 * j, 0.3, -0.35)
            for clap in (1.0, 3.0):
                mix.add(noise_hit(0.15, int(bar * 100 + clap), "bandpass", 1400, 1.2, tau=0.025), bar + clap * beat,
                        0.5, 0.3)
    tune = parse("E5/1 G5/1 C6/1 G5/1 E5/2 D5/1 C5/1 B4/1 D5/1 G5/2 -/1 G5/1 A5/1 G5/1 E5/1 C5/1 A4/2 C5/1 "
                 "A4/1 F4/1 A4/1 C5/2 D5/1 E5/1 G5/1 C6/1 G5/1 E5/2 D5/1 C5/1 B4/1 D5/1 G5/2 -/1 G5/1 A5/1 "
                 "G5/1 E5/1 D5/1 C5/4 -/3")
    melody(mix, marimba, tune, 0.1, beat * 0.5 * 2, 0.65, 0.2)
    return {"reverb": (30, 50, 40), "length": 9.0}


def harp_sound(mix):
    # A glissando up two octaves, then broken chords.
    scale = ["C4", "D4", "E4", "F4", "G4", "A4", "B4", "C5", "D5", "E5", "F5", "G5", "A5", "B5", "C6"]
    t = 0.1
    for note in scale:
        mix.add(harp(freq(note), 2.5), t, 0.45, -0.4 + 0.05 * scale.index(note))
        t += 0.075
    t += 0.3
    for chord in (["F3", "A3", "C4", "E4", "A4", "C5"], ["G3", "B3", "D4", "G4", "B4", "D5"],
                  ["C3", "G3", "C4", "E4", "G4", "C5", "E5"]):
        for k, note in enumerate(chord):
            mix.add(harp(freq(note), 3.0), t + k * 0.14, 0.55, -0.3 + 0.1 * k)
        t += len(chord) * 0.14 + 0.5
    return {"reverb": (55, 50, 70), "length": 8.5}


def music_box_sound(mix):
    # Traditional: a famous cradle song (Brahms), on a music box.
    tune = parse("E5/1 E5/1 G5/4 E5/1 E5/1 G5/4 E5/1 G5/1 C6/2 B5/3 A5/1 A5/2 G5/2 D5/1 E5/1 F5/2 D5/2 D5/1 "
                 "E5/1 F5/4 D5/1 F5/1 B5/1 A5/1 G5/2 B5/2 C6/6")
    beat = 0.19
    melody(mix, music_box, tune, 0.1, beat, 0.7, 0.1)
    bass = parse("-/2 C4/3 G4/3 C4/3 G4/3 F4/3 A4/3 C4/3 G4/3 G3/3 D4/3 G3/3 B3/3 G3/3 D4/3 C4/6")
    melody(mix, music_box, bass, 0.1, beat, 0.35, -0.2)
    return {"reverb": (40, 40, 50), "length": 11.0}


def paradise_island(mix):
    # Our own calypso on steel drums, with a shaker, a bass and the sea.
    beat = 0.19
    tune = parse("E5/2 G5/2 C6/2 A5/1 G5/1 F5/2 A5/2 G5/2 E5/2 D5/1 E5/1 F5/1 G5/1 A5/1 G5/1 F5/1 E5/1 "
                 "D5/3 G4/1 C5/4 E5/2 G5/2 C6/2 D6/1 C6/1 A5/2 C6/2 G5/4 F5/1 E5/1 D5/1 F5/1 E5/1 D5/1 C5/2 "
                 "C5/4")
    melody(mix, steel_pan, tune, 0.1, beat, 0.6, 0.25)
    echo = [(n[0], n[1], 0.4) for n in tune]
    melody(mix, steel_pan, echo, 0.1 + beat * 0.5, beat, 0.3, -0.35)
    bass = parse("C3/3 C3/1 G2/4 F2/3 F2/1 C3/4 G2/3 G2/1 D3/4 G2/3 G2/1 C3/4 C3/3 C3/1 A2/4 F2/3 F2/1 G2/4 "
                 "G2/4 C3/4")
    melody(mix, lambda f, s: pluck(f, 0.8, t60=0.9, brightness=0.2), bass, 0.1, beat, 0.5, 0.0)
    t = 0.1
    k = 0
    while t < 9.5:
        mix.add(noise_hit(0.08, 500 + k, "highpass", 6000, 0.7, tau=0.02), t, 0.22 if k % 2 else 0.3, -0.5)
        t += beat
        k += 1
    sea = biquad(noise(10.5, 77), "lowpass", 700, 0.6)
    for i in range(len(sea)):
        sea[i] *= 0.6 + 0.4 * math.sin(2 * math.pi * i / (SR * 4.5))
    mix.add(fade_out(fade_in(sea, 1.5), 1.5), 0.0, 0.12, 0.2)
    return {"reverb": (40, 50, 60), "length": 10.5}


def piano_sound(mix):
    # Our own gentle phrase: arpeggiated C, G over B, A minor and F, with a melody on top.
    left = ["C3", "G3", "C4", "E4", "B2", "G3", "B3", "D4", "A2", "E3", "A3", "C4", "F2", "C3", "F3", "A3"]
    step = 0.2
    for k, note in enumerate(left * 2):
        mix.add(piano(freq(note), 1.2), 0.1 + k * step, 0.4, -0.2)
    tune = parse("E5/4 D5/2 C5/2 D5/4 G4/4 C5/3 B4/1 A4/4 C5/2 A4/2 F4/4 E5/4 D5/2 E5/2 G5/4 D5/4 E5/3 D5/1 "
                 "C5/4 A4/2 B4/2 C5/4")
    melody(mix, piano, tune, 0.1, step, 0.6, 0.2)
    mix.add(piano(freq("C3"), 2.5), 0.1 + 32 * step, 0.5, -0.2)
    mix.add(piano(freq("C4"), 2.5), 0.1 + 32 * step, 0.4, 0.0)
    return {"reverb": (50, 40, 70), "length": 10.5}


def pipe(mix):
    # Our own pentatonic air for pan pipes.
    tune = parse("A4/1 C5/1 D5/1 E5/2 G5/1 E5/1 D5/2 C5/1 D5/1 A4/3 -/1 E5/1 G5/1 A5/2 G5/1 E5/1 D5/1 E5/1 "
                 "C5/1 D5/1 A4/4")
    melody(mix, pan_pipe, tune, 0.15, 0.32, 0.7)
    drone = tone(freq("A3"), 8.5, ((1, 1.0), (2, 0.2)), attack=1.5, decay=0.5, sustain=0.7, release=1.5,
                 breath=0.05)
    mix.add(drone, 0.1, 0.12)
    return {"reverb": (70, 40, 90), "length": 9.5}


def pizzicato_sound(mix):
    # Our own tiptoeing tune for plucked strings.
    tune = parse("G4/1 B4/1 D5/1 B4/1 G4/1 -/1 D4/1 -/1 A4/1 C5/1 E5/1 C5/1 A4/1 -/1 D4/1 -/1 B4/1 D5/1 G5/1 "
                 "D5/1 B4/1 G4/1 A4/1 B4/1 C5/1 E5/1 A4/1 F#4/1 G4/2 -/2")
    beat = 0.2
    melody(mix, pizzicato, tune, 0.1, beat, 0.7, 0.2)
    bass = parse("G2/2 D3/2 G2/2 D3/2 A2/2 E3/2 D3/2 F#2/2 G2/2 D3/2 G2/2 B2/2 C3/2 D3/2 G2/4")
    melody(mix, pizzicato, bass, 0.1, beat, 0.6, -0.3)
    return {"reverb": (40, 50, 60), "length": 7.5}


def rooster(mix):
    # Two crows, made by a rich, rough source through a vowel-like filter, at dawn with a few
    # birds about.
    def crow(seed):
        pts = ((0.0, 520, 0.0), (0.03, 560, 0.8), (0.12, 580, 0.7), (0.15, 600, 0.1), (0.19, 650, 0.8),
               (0.28, 700, 0.8), (0.31, 720, 0.1), (0.35, 760, 0.9), (0.55, 820, 1.0), (0.6, 760, 0.2),
               (0.64, 700, 0.8), (0.76, 720, 0.8), (0.8, 700, 0.15), (0.85, 780, 0.9), (1.3, 800, 1.0),
               (1.7, 680, 0.8), (1.95, 560, 0.0))
        src = glide_tone(pts, tuple((n, 1.0 / n ** 0.8) for n in range(1, 24)), seed=seed, jitter=0.004,
                         rough=0.35)
        voice = formants(src, ((750, 4.0, 1.0), (1250, 5.0, 0.6), (2650, 6.0, 0.35)))
        return biquad(biquad(voice, "highpass", 300, 0.7), "lowpass", 4500, 0.7)

    mix.add(crow(1), 0.4, 0.9, -0.15)
    mix.add(crow(2), 3.4, 0.85, -0.1)
    for k, at in enumerate((2.6, 2.9, 5.6, 5.9, 6.2)):
        pts = ((0.0, 3000, 0.0), (0.02, 3400, 0.7), (0.09, 4300, 0.5), (0.1, 4400, 0.0))
        mix.add(glide_tone(pts, ((1, 1.0),), seed=k), at, 0.12, 0.6)
    return {"reverb": (35, 60, 80), "length": 7.0}


def savannah(mix):
    # Our own kalimba pattern over a shaker, with insects and distant birds in warm air.
    beat = 0.2
    tune = parse("C5/1 E5/1 G5/1 A5/1 G5/1 E5/1 D5/1 E5/1 C5/1 E5/1 G5/1 C6/1 A5/1 G5/1 E5/2 "
                 "D5/1 F5/1 A5/1 C6/1 A5/1 F5/1 E5/1 D5/1 C5/1 E5/1 G5/1 A5/1 G5/1 E5/1 C5/2 "
                 "C5/1 E5/1 G5/1 A5/1 G5/1 E5/1 D5/1 E5/1 G5/1 A5/1 C6/1 D6/1 C6/1 A5/1 G5/2 C5/4")
    melody(mix, kalimba, tune, 0.3, beat, 0.6, 0.15)
    bass = parse("C4/4 G3/4 C4/4 E4/4 F3/4 A3/4 C4/4 G3/4 C4/4 G3/4 C4/4 G3/4 C4/4")
    melody(mix, kalimba, bass, 0.3, beat, 0.45, -0.25)
    t, k = 0.3, 0
    while t < 11.0:
        mix.add(noise_hit(0.07, 900 + k, "bandpass", 5000, 1.2, tau=0.018), t, 0.2 if k % 2 else 0.3, -0.4)
        t += beat
        k += 1
    rnd = random.Random(9)
    for k in range(40):
        at = 0.5 + k * 0.27 + rnd.uniform(0, 0.05)
        pts = ((0.0, 6800, 0.0), (0.005, 6900, 0.5), (0.03, 7000, 0.4), (0.035, 7000, 0.0))
        mix.add(glide_tone(pts, ((1, 1.0),), seed=k), at, 0.05, 0.8)
    for at in (2.0, 6.5, 9.8):
        for j in range(3):
            pts = ((0.0, 1500, 0.0), (0.05, 1700, 0.6), (0.18, 1200, 0.5), (0.22, 1100, 0.0))
            mix.add(glide_tone(pts, ((1, 1.0), (2, 0.3)), seed=j), at + j * 0.26, 0.15, -0.7)
    air = biquad(noise(11.5, 3), "lowpass", 350, 0.7)
    mix.add(fade_out(fade_in(air, 1.5), 1.5), 0.0, 0.1)
    return {"reverb": (45, 60, 90), "length": 11.5}


def school(mix):
    # Traditional: the Westminster quarters on tubular bells, as many schools ring them.
    sets = ["G#4 F#4 E4 B3", "E4 G#4 F#4 B3", "E4 F#4 G#4 E4", "G#4 E4 F#4 B3"]
    beat = 0.62
    t = 0.1
    for row in sets:
        for k, note in enumerate(row.split()):
            mix.add(tubular(freq(note), 3.2), t, 0.8 if k < 3 else 0.9, -0.2 + 0.1 * k)
            t += beat
        t += beat
    return {"reverb": (60, 40, 90), "length": 13.5}


def twinkle(mix):
    # Traditional: the little-star nursery tune on a celesta, with sparkles above.
    tune = parse("C5/1 C5/1 G5/1 G5/1 A5/1 A5/1 G5/2 F5/1 F5/1 E5/1 E5/1 D5/1 D5/1 C5/2 G5/1 G5/1 F5/1 F5/1 "
                 "E5/1 E5/1 D5/2")
    beat = 0.34
    melody(mix, glock, tune, 0.1, beat, 0.7, 0.0)
    bass = parse("C4/2 E4/2 F4/2 E4/2 D4/2 C4/2 G3/2 C4/2 E4/2 D4/2 C4/2 G3/2")
    melody(mix, glock, bass, 0.1, beat, 0.35, -0.3)
    rnd = random.Random(7)
    for k in range(18):
        note = rnd.choice(["C7", "E7", "G7", "A6", "D7"])
        mix.add(glock(freq(note), 1.0), rnd.uniform(0.2, 7.6), 0.1, rnd.uniform(-0.9, 0.9))
    return {"reverb": (55, 40, 70), "length": 9.5}


def wind_chimes(mix):
    # Six tubes tuned to a pentatonic scale, struck at random as gusts come and go.
    tubes = ["C6", "D6", "E6", "G6", "A6", "C7"]
    pans = [-0.8, -0.45, -0.15, 0.15, 0.45, 0.8]
    rnd = random.Random(2024)
    t = 0.1
    while t < 10.0:
        gust = 0.5 + 0.5 * math.sin(2 * math.pi * t / 5.0 - 1.0)
        k = rnd.randrange(len(tubes))
        mix.add(chime(freq(tubes[k]), 4.5), t, 0.25 + 0.45 * gust * rnd.uniform(0.5, 1.0), pans[k])
        t += rnd.uniform(0.08, 0.5) / (0.4 + gust)
    air = biquad(noise(13.0, 11), "bandpass", 800, 0.5)
    for i in range(len(air)):
        air[i] *= 0.5 + 0.5 * math.sin(2 * math.pi * i / (SR * 5.0) - 1.0)
    mix.add(fade_out(fade_in(air, 1.0), 2.0), 0.0, 0.06)
    return {"reverb": (60, 30, 90), "length": 13.5}


def xylophone_sound(mix):
    # Our own bright run: rising arpeggios, a turn, and a roll on the last note.
    tune = parse("C5/1 E5/1 G5/1 C6/1 G5/1 E5/1 D5/1 F5/1 A5/1 D6/1 A5/1 F5/1 E5/1 G5/1 B5/1 E6/1 D6/1 B5/1 "
                 "C6/1 G5/1 E5/1 G5/1 C6/2 A5/1 F5/1 D5/1 F5/1 B5/1 G5/1 D5/1 B4/1")
    beat = 0.15
    end = melody(mix, xylophone, tune, 0.1, beat, 0.7, 0.1)
    for k in range(14):
        mix.add(xylophone(freq("C6"), 0.5), end + k * 0.055, 0.35 + 0.3 * (1 - abs(k - 7) / 7), 0.1)
    bass = parse("C4/6 D4/6 E4/6 C4/6 F4/4 G4/4")
    melody(mix, marimba, bass, 0.1, beat, 0.4, -0.3)
    return {"reverb": (35, 45, 50), "length": 7.5}


def phone_call(mix):
    # An old telephone's ringer: a hammer between two bells at 20 strokes a second, rung twice.
    bell_a = modal(1150.0, 0.5, ((1, 1, 0.12), (2.7, 0.4, 0.05), (4.9, 0.2, 0.02)), click=0.2, seed=1)
    bell_b = modal(1370.0, 0.5, ((1, 1, 0.12), (2.7, 0.4, 0.05), (4.9, 0.2, 0.02)), click=0.2, seed=2)
    for ring in range(3):
        start = 0.1 + ring * 2.4
        for burst in (0.0, 0.6):
            for k in range(8):
                mix.add(bell_a if k % 2 == 0 else bell_b, start + burst + k * 0.05, 0.5, -0.15 if k % 2 else 0.15)
    return {"reverb": (25, 50, 30), "length": 7.5}


SOUNDS = {
    "Alarm": alarm, "Bells": bells, "Bells7": bells7, "Birds": birds, "Childhood": childhood,
    "Christmas": christmas, "Classic": classic, "Classic2": classic2, "Classic3": classic3, "Cuckoo": cuckoo,
    "Electricity": electricity, "Flute": flute_sound, "Glow": glow, "Guitar": guitar_sound, "Happy": happy,
    "Harp": harp_sound, "MusicBox": music_box_sound, "ParadiseIsland": paradise_island, "PhoneCall": phone_call,
    "Piano": piano_sound, "Pipe": pipe, "Pizzicato": pizzicato_sound, "Rooster": rooster, "Savannah": savannah,
    "School": school, "Twinkle": twinkle, "WindChimes": wind_chimes, "Xylophone": xylophone_sound,
}


# ----------------------------------------------------------------------------------------------
# The two WAVE resources


def metronome_tick():
    """A short wooden click, mono 44.1 kHz."""
    tick = list(modal(1900.0, 0.045, ((1, 1.0, 0.008), (2.6, 0.5, 0.004), (4.3, 0.25, 0.002)), click=0.4, seed=5))
    return tick


def silence():
    """A tenth of a second of silence at 22.05 kHz: played once at start-up so the first real
    sound does not wait for the audio system to wake."""
    return [0.0] * int(0.1 * 22050)


# ----------------------------------------------------------------------------------------------


def make_mp3(name, out_path):
    mix = Mix(1.0)
    settings = SOUNDS[name](mix)
    length = min(settings["length"], 15.0)
    reverberance, damping, room = settings["reverb"]
    with tempfile.TemporaryDirectory() as tmp:
        dry = os.path.join(tmp, "dry.wav")
        wet = os.path.join(tmp, "wet.wav")
        mix.write_wav(dry, peak=0.5)
        # Room; a gentle compressor so plucked and struck sounds are as loud as sustained ones;
        # level (peak 1.5 dB below full scale, so decoding stays below 0 dBFS); length.
        subprocess.run(["sox", dry, wet, "pad", "0", "2", "reverb", str(reverberance), str(damping), str(room), "100",
                        "10", "0", "highpass", "35", "compand", "0.002,0.15", "-90,-90,-24,-24,0,-10", "0", "-90",
                        "0.002", "norm", "-1.5", "trim", "0", str(length), "fade", "t", "0.005", "-0", "0.6"],
                       check=True)
        subprocess.run(["lame", "--quiet", "--noreplaygain", "-V", "4", "--tt", name, "--ta", "Quorvant", wet,
                        out_path], check=True)


def main(argv):
    if len(argv) >= 2 and argv[1] == "list":
        print("\n".join(SOUNDS))
        return 0
    if len(argv) == 4 and argv[1] == "mp3" and argv[2] in SOUNDS:
        make_mp3(argv[2], argv[3])
        return 0
    if len(argv) == 4 and argv[1] == "wav" and argv[2] in ("Metronome", "Silence"):
        if argv[2] == "Metronome":
            write_mono_wav(argv[3], metronome_tick(), SR, peak=0.7)
        else:
            write_mono_wav(argv[3], silence(), 22050)
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
