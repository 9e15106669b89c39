#!/usr/bin/env python3
"""Writes the game's tunes as General MIDI files into content/sounds/ (run from the repository
root). Each tune is a few bars that loop: every part ends exactly on the last bar line, so the
music channel starts it again in time.

A part is a list of bars; a bar is a string of notes "E5:1 G5:1 r:2" (name and octave, or r for
a rest, then its length in beats), and a chord is written "C4+E4+G4:1". Drums name General MIDI
percussion keys by number: "36:1 42:0.5".
"""
import os
import struct

TICKS = 480  # per beat
NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
DRUMS = 9  # the percussion channel (10 when counted from 1)


def key(name):
    if name.isdigit():
        return int(name)
    pitch = NAMES[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        pitch, rest = pitch + 1, rest[1:]
    elif rest.startswith("b"):
        pitch, rest = pitch - 1, rest[1:]
    return 12 * (int(rest) + 1) + pitch


def varlen(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, 0x80 | (value & 0x7F))
        value >>= 7
    return bytes(out)


def chunk(kind, data):
    return kind + struct.pack(">I", len(data)) + data


def track(events, length):
    """events: (tick, order, bytes); the end of the track is put at `length` ticks."""
    data = b""
    now = 0
    for tick, _, message in sorted(events):
        data += varlen(tick - now) + message
        now = tick
    data += varlen(length - now) + b"\xff\x2f\x00"
    return chunk(b"MTrk", data)


def part_events(channel, program, volume, bars, beats_per_bar, velocity, gate=0.9):
    events = [(0, 0, bytes([0xC0 | channel, program])),
              (0, 0, bytes([0xB0 | channel, 7, volume]))]
    for index, bar in enumerate(bars):
        tick = index * beats_per_bar * TICKS
        start = tick
        for token in bar.split():
            names, beats = token.split(":")
            length = int(round(float(beats) * TICKS))
            if names != "r":
                for n in names.split("+"):
                    k = key(n)
                    off = tick + max(1, int(length * gate))
                    events.append((tick, 1, bytes([0x90 | channel, k, velocity])))
                    events.append((off, 0, bytes([0x80 | channel, k, 0])))
            tick += length
        if tick - start != beats_per_bar * TICKS:
            raise ValueError("bar %d of channel %d has %s beats" % (index + 1, channel,
                                                                     (tick - start) / TICKS))
    return events


def write(path, tempo, beats_per_bar, parts, repeat=1):
    """parts: (channel, program, volume, bars, velocity, gate)."""
    bars = len(parts[0][3]) * repeat
    length = bars * beats_per_bar * TICKS
    tempo_track = track([(0, 0, b"\xff\x51\x03" + struct.pack(">I", 60000000 // tempo)[1:]),
                         (0, 0, b"\xff\x58\x04" + bytes([beats_per_bar, 2, 24, 8]))], length)
    tracks = [tempo_track]
    for channel, program, volume, part_bars, velocity, gate in parts:
        if len(part_bars) * repeat != bars:
            raise ValueError("%s: every part needs %d bars" % (path, bars))
        tracks.append(track(part_events(channel, program, volume, part_bars * repeat,
                                        beats_per_bar, velocity, gate), length))
    header = chunk(b"MThd", struct.pack(">HHH", 1, len(tracks), TICKS))
    with open(path, "wb") as f:
        f.write(header + b"".join(tracks))


def bass(roots, pattern):
    return [" ".join(p.replace("R", r) for p in pattern.split()) for r in roots]


def menu_march(path):
    # C major, a bouncy walk to the map: marimba over plucked strings.
    melody = ["E5:1 G5:1 E5:1 C5:1", "A4:1 C5:1 E5:2", "F5:1 E5:1 D5:1 C5:1", "D5:3 G4:1",
              "E5:0.5 F5:0.5 G5:1 G5:1 E5:1", "A5:1 G5:1 E5:2", "F5:1 A5:1 G5:1 B4:1",
              "C5:3 r:1"]
    chords = ["r:1 C4+E4+G4:1 r:1 C4+E4+G4:1", "r:1 A3+C4+E4:1 r:1 A3+C4+E4:1",
              "r:1 F3+A3+C4:1 r:1 F3+A3+C4:1", "r:1 G3+B3+D4:1 r:1 G3+B3+D4:1",
              "r:1 C4+E4+G4:1 r:1 C4+E4+G4:1", "r:1 A3+C4+E4:1 r:1 A3+C4+E4:1",
              "r:1 F3+A3+C4:1 r:1 G3+B3+D4:1", "r:1 C4+E4+G4:1 r:1 C4+E4+G4:1"]
    low = ["C3:2 G2:2", "A2:2 E2:2", "F2:2 C3:2", "G2:2 D3:1 B2:1", "C3:2 G2:2", "A2:2 E2:2",
           "F2:2 G2:2", "C3:2 G2:1 C3:1"]
    drums = ["36:1 42:1 38:1 42:1"] * 8
    write(path, 112, 4, [(0, 12, 100, melody, 96, 0.8), (1, 45, 70, chords, 70, 0.5),
                         (2, 32, 90, low, 90, 0.9), (DRUMS, 0, 55, drums, 60, 0.5)])


def menu_waltz(path):
    # F major in three: a music box and a soft accordion, for looking at the cars.
    melody = ["C5:1 F5:1 A5:1", "G5:2 F5:1", "E5:1 G5:1 C6:1", "Bb5:2 A5:1",
              "A5:1 F5:1 D5:1", "G5:1 E5:1 C5:1", "F5:1 E5:1 G5:1", "F5:3"]
    chords = ["r:1 F4+A4:1 F4+A4:1", "r:1 F4+A4:1 F4+A4:1", "r:1 E4+G4+Bb4:1 E4+G4+Bb4:1",
              "r:1 F4+A4:1 F4+A4:1", "r:1 F4+A4+D5:1 F4+A4+D5:1", "r:1 E4+G4+C5:1 E4+G4+C5:1",
              "r:1 Bb3+D4+G4:1 E4+G4+C5:1", "r:1 F4+A4+C5:1 F4+A4+C5:1"]
    low = ["F2:3", "C3:3", "C3:3", "F2:3", "D3:3", "C3:3", "Bb2:1.5 C3:1.5", "F2:3"]
    write(path, 132, 3, [(0, 10, 100, melody, 100, 0.9), (1, 21, 55, chords, 60, 0.7),
                         (2, 32, 85, low, 85, 0.9)])


def edit_mode(path):
    # Building: unhurried, a celesta thinking over vibraphone chords and a light shaker.
    melody = ["A4:1.5 C5:0.5 F5:2", "D5:1 E5:1 F5:1 A4:1", "Bb4:1.5 D5:0.5 F5:1 D5:1",
              "C5:3 r:1", "A4:1 C5:1 F5:1 A5:1", "G5:1 F5:1 D5:2", "Bb4:1 D5:1 E5:1 G5:1",
              "F5:3 r:1"]
    chords = ["F3+A3+C4:4", "D3+F3+A3:4", "Bb2+D3+F3:4", "C3+E3+G3:4", "F3+A3+C4:4",
              "D3+F3+A3:4", "G3+Bb3+D4:2 C3+E3+G3:2", "F3+A3+C4:4"]
    low = ["F2:2 C3:2", "D2:2 A2:2", "Bb1:2 F2:2", "C2:2 G2:2", "F2:2 C3:2", "D2:2 A2:2",
           "G2:2 C2:2", "F2:2 C2:2"]
    shaker = ["r:0.5 70:0.5 r:0.5 70:0.5 r:0.5 70:0.5 r:0.5 70:0.5"] * 8
    write(path, 96, 4, [(0, 8, 100, melody, 90, 0.9), (1, 11, 60, chords, 60, 0.95),
                        (2, 33, 80, low, 80, 0.9), (DRUMS, 0, 40, shaker, 50, 0.5)])


def game_mode(path):
    # Driving: quick and sunny, a xylophone tune over a trotting bass and a full little kit.
    melody = ["G5:0.5 G5:0.5 B5:0.5 D6:0.5 B5:1 G5:1", "E5:0.5 G5:0.5 B5:1 A5:1 G5:1",
              "C6:0.5 B5:0.5 A5:0.5 G5:0.5 E5:1 C5:1", "D5:0.5 E5:0.5 F#5:0.5 G5:0.5 A5:2",
              "G5:0.5 G5:0.5 B5:0.5 D6:0.5 B5:1 G5:1", "E5:0.5 G5:0.5 B5:1 A5:1 G5:1",
              "C6:1 A5:0.5 F#5:0.5 D5:1 F#5:1", "G5:2 D5:1 r:1"]
    stabs = ["r:0.5 G4+B4+D5:0.5 r:1 r:0.5 G4+B4+D5:0.5 r:1",
             "r:0.5 E4+G4+B4:0.5 r:1 r:0.5 E4+G4+B4:0.5 r:1",
             "r:0.5 E4+G4+C5:0.5 r:1 r:0.5 E4+G4+C5:0.5 r:1",
             "r:0.5 D4+F#4+A4:0.5 r:1 r:0.5 D4+F#4+A4:0.5 r:1"] * 2
    low = bass(["G2", "E2", "C2", "D2", "G2", "E2", "C2", "G2"], "R:0.5 R:0.5 R:0.5 R:0.5 "
               "R:0.5 R:0.5 R:0.5 R:0.5")
    drums = ["36:0.5 42:0.5 38:0.5 42:0.5 36:0.5 36:0.5 38:0.5 42:0.5"] * 7 + \
        ["36:0.5 42:0.5 38:0.5 38:0.5 36:0.5 38:0.5 38:0.5 38:0.5"]
    write(path, 144, 4, [(0, 13, 100, melody, 100, 0.7), (1, 61, 60, stabs, 70, 0.5),
                         (2, 38, 85, low, 90, 0.6), (DRUMS, 0, 60, drums, 70, 0.5)])


def main():
    out = os.path.join("content", "sounds")
    menu_march(os.path.join(out, "music_menu.mid"))
    menu_waltz(os.path.join(out, "music_cars.mid"))
    edit_mode(os.path.join(out, "music_edit.mid"))
    game_mode(os.path.join(out, "music_game.mid"))


if __name__ == "__main__":
    main()
