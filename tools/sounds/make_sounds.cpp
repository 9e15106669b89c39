// Synthesises the game's short interface sounds as 16-bit mono WAV files, so that every sound
// the game ships is made here from code. Regenerate with tools/sounds/generate.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// A fixed-seed generator, so the files come out the same every time.
class Noise {
public:
    double Next() {
        _state = _state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(_state >> 11) / static_cast<double>(1ull << 53) * 2 - 1;
    }

private:
    std::uint64_t _state = 0x2545F4914F6CDD1Dull;
};

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

bool WriteWav(const std::string& path, const std::vector<double>& samples) {
    std::vector<std::uint8_t> out;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    for (char c : std::string("RIFF")) out.push_back(c);
    Put32(out, 36 + dataBytes);
    for (char c : std::string("WAVEfmt ")) out.push_back(c);
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, kRate);
    Put32(out, kRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    for (char c : std::string("data")) out.push_back(c);
    Put32(out, dataBytes);
    for (double s : samples) {
        double clamped = s > 1 ? 1 : (s < -1 ? -1 : s);
        Put16(out,
              static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(clamped * 32767))));
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return std::fclose(f) == 0 && ok;
}

// `seconds` of sound from f(t), with 2 ms fades at both ends so no file starts or stops with a
// click.
std::vector<double> Render(double seconds, const std::function<double(double)>& f) {
    const int count = static_cast<int>(std::lround(seconds * kRate));
    const double fade = 0.002;
    std::vector<double> out(count);
    for (int i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kRate;
        double edge = std::min({1.0, t / fade, (seconds - t) / fade});
        out[i] = f(t) * edge;
    }
    return out;
}

double Sine(double hz, double t) {
    return std::sin(2 * kPi * hz * t);
}

// A tone whose pitch may change while it sounds: the phase is carried from sample to sample, so
// call it once per sample in order. Harmonics up to `partials` with falling strength (1/n, odd
// only for a hollow, square-like tone).
class Voice {
public:
    explicit Voice(int partials = 1, bool oddOnly = false) : _partials(partials), _odd(oddOnly) {}
    double Next(double hz) {
        _phase += 2 * kPi * hz / kRate;
        double out = 0, norm = 0;
        for (int n = 1; n <= _partials; n += _odd ? 2 : 1) {
            out += std::sin(n * _phase) / n;
            norm += 1.0 / n;
        }
        return out / norm;
    }

private:
    double _phase = 0;
    int _partials;
    bool _odd;
};

// A struck bell or bar: a few decaying partials over `hz`, starting at `start` seconds.
double Bell(double hz, double start, double t, double decay = 7) {
    double u = t - start;
    if (u < 0) return 0;
    return std::exp(-u * decay) * (Sine(hz, u) + 0.4 * std::exp(-u * 4) * Sine(hz * 2.0, u) +
                                   0.15 * std::exp(-u * 8) * Sine(hz * 3.01, u));
}

// Notes as their pitch in hertz: C4 is 261.63.
double Note(int semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    bool ok = true;

    // A short tick for buttons: a noise burst over a high partial, gone in 40 ms.
    {
        Noise noise;
        ok &= WriteWav(dir + "/click.wav", Render(0.04, [&](double t) {
                           return std::exp(-t * 160) * (0.5 * noise.Next() + 0.5 * Sine(2600, t));
                       }));
    }
    // A bubble pop for placing a block: a sine falling from 900 to 250 Hz.
    ok &= WriteWav(dir + "/pop.wav", Render(0.12, [](double t) {
                       double phase = 2 * kPi * (900 * t - (650 / 0.24) * t * t);
                       return 0.8 * std::exp(-t * 30) * std::sin(phase);
                   }));
    // A bell for a finished level: inharmonic partials of a small bell, long decay.
    ok &= WriteWav(dir + "/chime.wav", Render(0.9, [](double t) {
                       const double base = 1318.5;  // E6
                       return 0.5 * std::exp(-t * 4) * Sine(base, t) +
                              0.25 * std::exp(-t * 6) * Sine(base * 2.76, t) +
                              0.15 * std::exp(-t * 9) * Sine(base * 5.40, t);
                   }));
    // Air for a curtain passing: noise through a resonator whose pitch rises and falls.
    {
        Noise noise;
        double low = 0, band = 0;
        ok &= WriteWav(dir + "/whoosh.wav", Render(0.45, [&](double t) {
                           double centre = 400 + 1800 * std::sin(kPi * t / 0.45);
                           double k = 2 * std::sin(kPi * centre / kRate);
                           double high = noise.Next() - low - 0.6 * band;
                           band += k * high;
                           low += k * band;
                           return 0.5 * std::sin(kPi * t / 0.45) * band;
                       }));
    }
    // A nut picked up: two quick rising notes (C6 then G6).
    ok &= WriteWav(dir + "/nut.wav", Render(0.3, [](double t) {
                       double first =
                           t < 0.1 ? (1 - t / 0.1) * std::exp(-t * 15) * Sine(1046.5, t) : 0;
                       double u = t - 0.1;
                       double second = u >= 0 ? std::exp(-u * 12) * Sine(1568.0, u) : 0;
                       return 0.6 * (first + second);
                   }));
    // Refused (a locked level): a low buzz stepping down.
    ok &= WriteWav(dir + "/lock.wav", Render(0.25, [](double t) {
                       double hz = t < 0.12 ? 220 : 165;
                       double square = Sine(hz, t) + Sine(3 * hz, t) / 3 + Sine(5 * hz, t) / 5;
                       return 0.4 * std::exp(-t * 6) * square;
                   }));

    // The car's motor, looped while driving: a low hum with a putter. Every partial and the
    // putter fit a whole number of cycles into the clip and there are no fades, so the loop has
    // no seam.
    {
        const double seconds = 0.5;
        const int count = static_cast<int>(std::lround(seconds * kRate));
        std::vector<double> hum(count);
        for (int i = 0; i < count; ++i) {
            double t = static_cast<double>(i) / kRate;
            double putter = 0.65 + 0.35 * std::cos(2 * kPi * 16 * t);
            double tone =
                Sine(60, t) + 0.5 * Sine(120, t) + 0.3 * Sine(180, t) + 0.15 * Sine(300, t);
            hum[i] = 0.35 * putter * tone;
        }
        ok &= WriteWav(dir + "/motor.wav", hum);
    }
    // A barrel going off: a thump under a burst of noise that darkens as it dies away.
    {
        Noise noise;
        double low = 0;
        ok &= WriteWav(dir + "/boom.wav", Render(0.7, [&](double t) {
                           double k = 0.02 + 0.25 * std::exp(-t * 8);
                           low += k * (noise.Next() - low);
                           double thump = std::exp(-t * 9) * Sine(55 - 25 * t, t);
                           return 0.85 * std::exp(-t * 5) * (1.2 * low + 0.5 * thump);
                       }));
    }

    // A press of a drive button: the motor's hum revving up from 60 to 150 Hz.
    ok &= WriteWav(dir + "/gas.wav", Render(0.35, [](double t) {
                       // The phase of a pitch that rises along a smooth curve, in cycles.
                       double cycles =
                           60 * t + 90 * (t - 0.35 / kPi * std::sin(kPi * t / 0.35)) / 2;
                       double p = 2 * kPi * cycles;
                       double tone = std::sin(p) + 0.5 * std::sin(2 * p) + 0.3 * std::sin(3 * p);
                       return 0.4 * std::sin(kPi * t / 0.35) * tone;
                   }));
    // A frozen star thawing: a glassy crack, then three falling sparkles.
    {
        Noise noise;
        ok &= WriteWav(dir + "/thaw.wav", Render(0.5, [&](double t) {
                           double crack = std::exp(-t * 90) * noise.Next();
                           double sparkle = 0;
                           const double notes[3] = {2637.0, 2349.3, 1975.5};  // E7, D7, B6
                           for (int i = 0; i < 3; ++i) {
                               double u = t - 0.05 - 0.1 * i;
                               if (u >= 0) sparkle += std::exp(-u * 18) * Sine(notes[i], u);
                           }
                           return 0.5 * crack + 0.35 * sparkle;
                       }));
    }

    // A block set down: a short wooden knock.
    ok &= WriteWav(dir + "/drop.wav", Render(0.14, [](double t) {
                       return 0.7 * std::exp(-t * 45) *
                              (Sine(420 - 600 * t, t) + 0.5 * Sine(1250, t) * std::exp(-t * 60));
                   }));
    // A block that cannot stay where it was let go and goes back: a soft falling "bwoop".
    {
        Voice v(5, true);
        ok &= WriteWav(dir + "/remove.wav", Render(0.32, [&](double t) {
                           double hz = 520 * std::exp(-t * 4.5);
                           return 0.7 * std::sin(kPi * t / 0.32) * v.Next(hz);
                       }));
    }
    // A star: three bright notes climbing (C6, E6, G6) and a last high sparkle.
    ok &= WriteWav(dir + "/star.wav", Render(0.6, [](double t) {
                       return 0.3 * (Bell(Note(15), 0, t, 9) + Bell(Note(19), 0.06, t, 9) +
                                     Bell(Note(22), 0.12, t, 8) + 0.6 * Bell(Note(34), 0.2, t, 10));
                   }));
    // A frozen star, collected once thawed: the star's notes a fourth higher over a glassy shimmer.
    {
        Noise noise;
        double band = 0, low = 0;
        ok &= WriteWav(dir + "/star_frozen.wav", Render(0.7, [&](double t) {
                           double k = 2 * std::sin(kPi * 6000 / kRate);
                           double high = noise.Next() - low - 0.3 * band;
                           band += k * high;
                           low += k * band;
                           double shimmer = 0.06 * std::exp(-t * 6) * band;
                           return shimmer +
                                  0.28 * (Bell(Note(20), 0, t, 8) + Bell(Note(24), 0.06, t, 8) +
                                          Bell(Note(27), 0.12, t, 7) +
                                          0.6 * Bell(Note(39), 0.2, t, 9));
                       }));
    }
    // The finish: two bells, high then higher, as the car rolls under the arch.
    ok &= WriteWav(dir + "/finish.wav", Render(0.9, [](double t) {
                       return 0.4 * (Bell(Note(14), 0, t, 5) + Bell(Note(21), 0.15, t, 4));
                   }));
    // The celebration of a finished level: a little brass fanfare, G4 C5 E5 then a held C major.
    {
        Voice a(7), b(7), c(7);
        ok &= WriteWav(dir + "/fanfare.wav", Render(1.5, [&](double t) {
                           auto env = [](double u, double len) {
                               if (u < 0 || u > len) return 0.0;
                               return std::min(1.0, u / 0.02) * std::min(1.0, (len - u) / 0.08);
                           };
                           double lead = 0;
                           if (t < 0.15)
                               lead = env(t, 0.15) * a.Next(Note(-2));
                           else if (t < 0.3)
                               lead = env(t - 0.15, 0.15) * a.Next(Note(3));
                           else if (t < 0.45)
                               lead = env(t - 0.3, 0.15) * a.Next(Note(7));
                           else
                               lead = env(t - 0.45, 1.05) *
                                      a.Next(Note(12) * (1 + 0.004 * Sine(5.5, t)));
                           double chord = env(t - 0.45, 1.05) * (b.Next(Note(3)) + c.Next(Note(7)));
                           return 0.45 * lead + 0.22 * chord;
                       }));
    }
    // A purchase: a coin's two bright pings and a little shake of change.
    {
        Noise noise;
        ok &= WriteWav(dir + "/buy.wav", Render(0.6, [&](double t) {
                           double pings = Bell(2093, 0, t, 10) + Bell(2637, 0.09, t, 7);
                           double u = t - 0.09;
                           double rattle = u > 0 && u < 0.12 ? std::exp(-u * 30) * noise.Next() : 0;
                           return 0.35 * pings + 0.08 * rattle;
                       }));
    }

    // Each car's hello when it comes to the middle of the carousel.
    // The red mini: a cheerful "beep beep" of a two-tone horn.
    {
        Voice a(5, true), b(5, true);
        ok &= WriteWav(dir + "/car_red_mini.wav", Render(0.42, [&](double t) {
                           bool on = t < 0.14 || (t > 0.22 && t < 0.38);
                           double x = 0.5 * a.Next(Note(7)) + 0.5 * b.Next(Note(11));
                           return on ? 0.8 * x : 0.0;
                       }));
    }
    // The cake: a birthday "ta-da" on little bells.
    ok &= WriteWav(dir + "/car_cake.wav", Render(0.9, [](double t) {
                       return 0.28 * (Bell(Note(10), 0, t, 6) + Bell(Note(14), 0.1, t, 6) +
                                      Bell(Note(17), 0.2, t, 5) + Bell(Note(22), 0.3, t, 4));
                   }));
    // The elephant: a trumpeting toot that swoops up and wobbles.
    {
        Voice v(9);
        double low = 0;
        ok &= WriteWav(dir + "/car_elephant.wav", Render(0.75, [&](double t) {
                           double hz = 220 + 260 * std::min(1.0, t / 0.18) + 12 * Sine(7, t);
                           double x = v.Next(hz);
                           low += 0.3 * (x - low);
                           double env = std::min(1.0, t / 0.04) * std::min(1.0, (0.75 - t) / 0.2);
                           return 1.2 * env * low;
                       }));
    }
    // The aquarium: five bubbles rising.
    ok &= WriteWav(dir + "/car_aquarium.wav", Render(0.7, [](double t) {
                       const double starts[5] = {0, 0.11, 0.19, 0.33, 0.45};
                       const double pitch[5] = {500, 700, 600, 850, 1000};
                       double out = 0;
                       for (int i = 0; i < 5; ++i) {
                           double u = t - starts[i];
                           if (u < 0 || u > 0.12) continue;
                           double phase = 2 * kPi * (pitch[i] * u + 0.5 * 6000 * u * u);
                           out += std::sin(kPi * u / 0.12) * std::sin(phase);
                       }
                       return 0.45 * out;
                   }));
    // The jam jar: a wobbly, sticky "boing".
    ok &= WriteWav(dir + "/car_jam.wav", Render(0.55, [](double t) {
                       double hz = 180 + 120 * std::exp(-t * 6) * std::cos(2 * kPi * 9 * t);
                       double phase = 2 * kPi * (180 * t) +
                                      120 * std::exp(-t * 6) * std::sin(2 * kPi * 9 * t) / 9;
                       (void)hz;
                       return 0.6 * std::exp(-t * 5) * std::min(1.0, t / 0.01) * std::sin(phase);
                   }));
    // The saucer: a space warble climbing.
    {
        Voice v(2);
        ok &= WriteWav(dir + "/car_ufo.wav", Render(0.8, [&](double t) {
                           double hz = 500 + 500 * t + 160 * Sine(9, t);
                           return 0.45 * std::sin(kPi * t / 0.8) * v.Next(hz);
                       }));
    }
    // The blue jeep: a deep, friendly honk.
    {
        Voice a(7, true), b(7, true);
        ok &= WriteWav(dir + "/car_blue_jeep.wav", Render(0.45, [&](double t) {
                           double env = std::min(1.0, t / 0.02) * std::min(1.0, (0.45 - t) / 0.06);
                           return 0.8 * env * (0.5 * a.Next(Note(-12)) + 0.5 * b.Next(Note(-8)));
                       }));
    }
    // The rabbit: two quick hops, each a springy chirp up.
    ok &= WriteWav(dir + "/car_rabbit.wav", Render(0.5, [](double t) {
                       double out = 0;
                       for (double start : {0.0, 0.22}) {
                           double u = t - start;
                           if (u < 0 || u > 0.18) continue;
                           double phase = 2 * kPi * (300 * u + 0.5 * 5000 * u * u);
                           out += std::sin(kPi * u / 0.18) * std::sin(phase);
                       }
                       return 0.55 * out;
                   }));
    // The banana: a slide whistle slipping down.
    {
        Voice v(1);
        ok &= WriteWav(dir + "/car_banana.wav", Render(0.6, [&](double t) {
                           double hz = 1500 - 1000 * t / 0.6 + 25 * Sine(6, t);
                           return 0.5 * std::sin(kPi * t / 0.6) * v.Next(hz);
                       }));
    }
    // The tank: a soft "pom" of its cannon and a puff of smoke.
    {
        Noise noise;
        double low = 0;
        ok &= WriteWav(dir + "/car_tank.wav", Render(0.6, [&](double t) {
                           low += 0.08 * (noise.Next() - low);
                           double thump = std::exp(-t * 14) * Sine(110 * std::exp(-t * 3), t);
                           return 0.5 * thump + 0.8 * std::exp(-t * 7) * low;
                       }));
    }
    // Premium: a shining run up (G5, B5, D6, G6) with glitter.
    {
        Noise noise;
        ok &= WriteWav(dir + "/car_premium.wav", Render(1.0, [&](double t) {
                           double run = Bell(Note(10), 0, t, 6) + Bell(Note(14), 0.07, t, 6) +
                                        Bell(Note(17), 0.14, t, 6) + Bell(Note(22), 0.21, t, 4);
                           double glitter = t > 0.21 ? 0.05 * std::exp(-(t - 0.21) * 5) *
                                                           noise.Next() * (Sine(9000, t) > 0.7)
                                                     : 0;
                           return 0.27 * run + glitter;
                       }));
    }

    if (!ok) std::fprintf(stderr, "could not write every sound into %s\n", dir.c_str());
    return ok ? 0 : 1;
}
