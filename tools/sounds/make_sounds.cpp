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
                           return std::exp(-t * 5) * (1.2 * low + 0.5 * thump);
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

    if (!ok) std::fprintf(stderr, "could not write every sound into %s\n", dir.c_str());
    return ok ? 0 : 1;
}
