"""A small synthesiser for the program's own sounds: struck and plucked instruments, sustained
tones, chirps and filtered noise, mixed into a stereo buffer. Everything is deterministic: the
random generators are seeded from the sound and the note, so every build makes the same files."""

import functools
import math
import random
import struct
import wave

SR = 44100
A4 = 440.0
NOTE_INDEX = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def freq(name):
    """'A4' -> 440.0; sharps with '#', flats with 'b' ('F#5', 'Bb3')."""
    step = NOTE_INDEX[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        step += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    octave = int(rest)
    return A4 * 2.0 ** ((step + 12 * (octave - 4)) / 12.0)


def samples(seconds):
    return max(1, int(round(seconds * SR)))


# ----------------------------------------------------------------------------------------------
# Building blocks


def fade_in(buf, seconds):
    n = min(len(buf), samples(seconds))
    for i in range(n):
        buf[i] *= i / n
    return buf


def fade_out(buf, seconds):
    n = min(len(buf), samples(seconds))
    start = len(buf) - n
    for i in range(n):
        buf[start + i] *= 1.0 - i / n
    return buf


def biquad(buf, kind, f0, q=0.707, gain=1.0):
    """RBJ cookbook filter, in place. kind: lowpass, highpass, bandpass."""
    w = 2 * math.pi * min(f0, SR * 0.45) / SR
    alpha = math.sin(w) / (2 * q)
    cw = math.cos(w)
    if kind == "lowpass":
        b0, b1, b2 = (1 - cw) / 2, 1 - cw, (1 - cw) / 2
    elif kind == "highpass":
        b0, b1, b2 = (1 + cw) / 2, -(1 + cw), (1 + cw) / 2
    else:  # bandpass, 0 dB peak
        b0, b1, b2 = alpha, 0.0, -alpha
    a0, a1, a2 = 1 + alpha, -2 * cw, 1 - alpha
    b0, b1, b2, a1, a2 = b0 / a0 * gain, b1 / a0 * gain, b2 / a0 * gain, a1 / a0, a2 / a0
    x1 = x2 = y1 = y2 = 0.0
    for i in range(len(buf)):
        x = buf[i]
        y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, x, y1, y
        buf[i] = y
    return buf


def noise(seconds, seed):
    rnd = random.Random(seed)
    return [rnd.uniform(-1.0, 1.0) for _ in range(samples(seconds))]


def envelope(n, attack, decay, sustain, release, hold=None):
    """ADSR over n samples; the release starts at hold seconds (default: n - release)."""
    a, d, r = samples(attack), samples(decay), samples(release)
    h = samples(hold) if hold is not None else max(a + d, n - r)
    env = [0.0] * n
    for i in range(n):
        if i < a:
            v = i / a
        elif i < a + d:
            v = 1.0 - (1.0 - sustain) * (i - a) / d
        else:
            v = sustain
        if i >= h:
            v *= max(0.0, 1.0 - (i - h) / r)
        env[i] = v
    return env


# ----------------------------------------------------------------------------------------------
# Instruments. Each returns a new mono list of floats with peak around 1.


@functools.lru_cache(maxsize=None)
def modal(f, seconds, partials, attack=0.002, click=0.0, seed=1):
    """Struck object: a sum of exponentially decaying sine modes (ratio, amplitude, decay time
    constant in seconds), made with a two-pole resonator per mode. click adds a short noise
    burst for the strike."""
    n = samples(seconds)
    out = [0.0] * n
    for ratio, amp, tau in partials:
        w = 2 * math.pi * f * ratio / SR
        if w >= math.pi * 0.95 or amp == 0:
            continue
        r = math.exp(-1.0 / (tau * SR))
        c, r2 = 2 * r * math.cos(w), r * r
        y1, y2 = amp * r * math.sin(w), 0.0
        for i in range(n):
            out[i] += y2
            y1, y2 = c * y1 - r2 * y2, y1
    if click > 0:
        burst = biquad(noise(0.012, seed), "bandpass", min(f * 6, 9000), 1.0)
        for i, v in enumerate(burst):
            if i < n:
                out[i] += click * v * (1.0 - i / len(burst))
    fade_in(out, attack)
    fade_out(out, min(0.02, seconds / 4))
    return tuple(out)


@functools.lru_cache(maxsize=None)
def pluck(f, seconds, t60=2.0, brightness=0.5, seed=1, pick=0.0):
    """Plucked string (Karplus-Strong with fractional tuning). brightness 0..1 shapes the
    excitation; t60 is the time the fundamental takes to fall by 60 dB; pick (0..0.5) is the
    plucking position, which removes the harmonics with a node there."""
    rnd = random.Random(seed * 7919 + int(f * 10))
    period = SR / f
    n_delay = int(period - 0.5)
    frac = period - n_delay - 0.5
    if frac < 0.1:
        n_delay -= 1
        frac += 1.0
    ap = (1 - frac) / (1 + frac)
    excite = [rnd.uniform(-1, 1) for _ in range(n_delay)]
    cutoff = 200 + brightness * brightness * 12000
    biquad(excite, "lowpass", cutoff, 0.6)
    biquad(excite, "lowpass", cutoff, 0.6)
    if pick > 0:
        shift = max(1, int(n_delay * pick))
        excite = [excite[i] - excite[i - shift] for i in range(n_delay)]
    mean = sum(excite) / len(excite)
    peak = max(abs(v - mean) for v in excite) or 1.0
    buf = [(v - mean) / peak for v in excite]
    loss = math.cos(math.pi * f / SR)
    rho = min(0.99995, (0.001 ** (1.0 / (f * t60))) / loss)
    n = samples(seconds)
    out = [0.0] * n
    idx = 0
    prev = 0.0
    ap_x1 = ap_y1 = 0.0
    for i in range(n):
        x = buf[idx]
        out[i] = x
        avg = rho * 0.5 * (x + prev)
        prev = x
        y = ap * avg + ap_x1 - ap * ap_y1
        ap_x1, ap_y1 = avg, y
        buf[idx] = y
        idx += 1
        if idx == n_delay:
            idx = 0
    fade_out(out, min(0.03, seconds / 4))
    return tuple(out)


def _wavetable(harmonics, size=2048):
    table = [0.0] * size
    for h, amp in harmonics:
        for i in range(size):
            table[i] += amp * math.sin(2 * math.pi * h * i / size)
    peak = max(abs(v) for v in table) or 1.0
    return [v / peak for v in table]


@functools.lru_cache(maxsize=None)
def tone(f, seconds, harmonics=((1, 1.0),), attack=0.03, decay=0.1, sustain=0.8, release=0.1, vibrato=(0.0, 0.0),
         vibrato_delay=0.15, breath=0.0, glide=0.0, seed=1):
    """Sustained tone from a wavetable of harmonics (number, amplitude), with an ADSR, delayed
    vibrato (rate Hz, depth as a frequency ratio), breath noise and an optional glide from
    f * (1 + glide) down to f over the attack."""
    usable = tuple((h, a) for h, a in harmonics if h * f < SR * 0.45)
    table = _wavetable(usable or ((1, 1.0),))
    size = len(table)
    n = samples(seconds)
    env = envelope(n, attack, decay, sustain, release)
    rate, depth = vibrato
    out = [0.0] * n
    phase = 0.0
    vib_start = samples(vibrato_delay)
    glide_n = samples(max(attack, 0.001))
    for i in range(n):
        ff = f
        if glide and i < glide_n:
            ff *= 1 + glide * (1 - i / glide_n)
        if depth and i > vib_start:
            ramp = min(1.0, (i - vib_start) / (0.3 * SR))
            ff *= 1 + depth * ramp * math.sin(2 * math.pi * rate * i / SR)
        phase += ff / SR
        phase -= int(phase)
        out[i] = table[int(phase * size) % size] * env[i]
    if breath > 0:
        air = biquad(noise(seconds, seed + int(f)), "bandpass", min(f * 2.5, 8000), 0.8)
        for i in range(n):
            out[i] += breath * air[i] * env[i]
    return tuple(out)


@functools.lru_cache(maxsize=None)
def glide_tone(points, harmonics=((1, 1.0),), seed=1, jitter=0.0, rough=0.0):
    """A tone following a path of (time, frequency, amplitude) points, interpolated linearly;
    for birdsong, chirps and voices. jitter adds random pitch wander, rough a fast amplitude
    flutter (as in a rooster's rasp)."""
    table = _wavetable(harmonics)
    size = len(table)
    total = points[-1][0]
    n = samples(total)
    out = [0.0] * n
    rnd = random.Random(seed)
    wander = 0.0
    phase = 0.0
    seg = 0
    for i in range(n):
        t = i / SR
        while seg < len(points) - 2 and t > points[seg + 1][0]:
            seg += 1
        t0, f0, a0 = points[seg]
        t1, f1, a1 = points[seg + 1]
        u = 0.0 if t1 <= t0 else min(1.0, max(0.0, (t - t0) / (t1 - t0)))
        ff = f0 + (f1 - f0) * u
        amp = a0 + (a1 - a0) * u
        if jitter:
            wander = 0.995 * wander + 0.005 * rnd.uniform(-1, 1)
            ff *= 1 + jitter * wander * 10
        if rough:
            amp *= 1 - rough * (0.5 + 0.5 * math.sin(2 * math.pi * 38 * t + 3 * wander))
        phase += ff / SR
        phase -= int(phase)
        out[i] = table[int(phase * size) % size] * amp
    return tuple(out)


def formants(buf, bands):
    """Sum of band-pass copies of buf: (centre Hz, q, gain) per band (a vowel-like filter)."""
    out = [0.0] * len(buf)
    for f0, q, g in bands:
        part = biquad(list(buf), "bandpass", f0, q)
        for i, v in enumerate(part):
            out[i] += g * v
    return out


def noise_hit(seconds, seed, kind="bandpass", f0=5000, q=1.0, attack=0.001, tau=0.03):
    """Filtered noise with a fast attack and exponential decay: shakers, claps, sleigh bells."""
    buf = biquad(noise(seconds, seed), kind, f0, q)
    a = samples(attack)
    for i in range(len(buf)):
        env = (i / a if i < a else 1.0) * math.exp(-(i / SR) / tau)
        buf[i] *= env
    return buf


# ----------------------------------------------------------------------------------------------
# Mixing


class Mix:
    """A stereo buffer that grows as voices are added."""

    def __init__(self, seconds=1.0):
        self.left = [0.0] * samples(seconds)
        self.right = [0.0] * samples(seconds)

    def add(self, buf, at, gain=1.0, pan=0.0):
        start = samples(at) if at > 0 else 0
        end = start + len(buf)
        if end > len(self.left):
            grow = end - len(self.left)
            self.left.extend([0.0] * grow)
            self.right.extend([0.0] * grow)
        angle = (pan + 1) * math.pi / 4  # equal-power panning
        gl, gr = gain * math.cos(angle) * 1.4142, gain * math.sin(angle) * 1.4142
        left, right = self.left, self.right
        for i, v in enumerate(buf):
            left[start + i] += gl * v
            right[start + i] += gr * v

    def seconds(self):
        return len(self.left) / SR

    def trim(self, seconds):
        n = samples(seconds)
        del self.left[n:]
        del self.right[n:]

    def write_wav(self, path, peak=0.5):
        """16-bit stereo WAV scaled to the given peak (the effects after this add gain)."""
        top = max(max(abs(v) for v in self.left), max(abs(v) for v in self.right)) or 1.0
        scale = peak / top * 32767
        frames = bytearray()
        for l, r in zip(self.left, self.right):
            frames += struct.pack("<hh", int(round(l * scale)), int(round(r * scale)))
        with wave.open(path, "wb") as out:
            out.setnchannels(2)
            out.setsampwidth(2)
            out.setframerate(SR)
            out.writeframes(bytes(frames))


def write_mono_wav(path, buf, rate=SR, peak=0.7):
    top = max((abs(v) for v in buf), default=0.0)
    scale = (peak / top * 32767) if top > 0 else 0.0
    data = b"".join(struct.pack("<h", int(round(v * scale))) for v in buf)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(data)


def melody(mix, instrument, notes, start, beat, gain=1.0, pan=0.0):
    """Plays notes one after another: each is (name or None for a rest, length in beats[,
    velocity]). instrument(frequency, seconds_of_the_note) gives the sound. Returns the end."""
    t = start
    for note in notes:
        name, beats = note[0], note[1]
        velocity = note[2] if len(note) > 2 else 1.0
        if name:
            for part in name.split("+"):  # "C4+E4+G4" is a chord
                mix.add(instrument(freq(part), beats * beat), t, gain * velocity, pan)
        t += beats * beat
    return t


def parse(text):
    """'E5/1 D#5/0.5 -/1 C4+E4/2' -> [('E5', 1.0), ('D#5', 0.5), (None, 1.0), ('C4+E4', 2.0)];
    a third field is the velocity ('G5/1/0.6')."""
    notes = []
    for token in text.split():
        parts = token.split("/")
        name = None if parts[0] == "-" else parts[0]
        beats = float(parts[1]) if len(parts) > 1 else 1.0
        velocity = float(parts[2]) if len(parts) > 2 else 1.0
        notes.append((name, beats, velocity))
    return notes
