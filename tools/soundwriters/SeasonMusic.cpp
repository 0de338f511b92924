// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/soundwriters/SeasonMusic.h"

#include "tools/soundwriters/MidiWriter.h"

#include <QList>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace SeasonMusic {
namespace {

// Accompaniment chooses the pattern Harmony writes for each chord, and Drums chooses the pattern
// of DrumBar.
enum class Accompaniment { Arpeggio, Waltz, Offbeat, Sustained };
enum class Drums { None, Light, Sleigh };

// beatsPerBar is both the time signature's numerator and the length every melody bar must add up
// to. The program fields are General MIDI instruments for the parts.
struct Style {
    double bpm;
    int beatsPerBar;
    Accompaniment accompaniment;
    int accompanimentProgram;
    int bassProgram;
    int padProgram; // -1 for none
    Drums drums;
};

struct Section {
    const char *melody; // "F#5/q. A5/8 | r/q ...": bars separated by "|"
    const char *chords; // one chord per bar; "G,D" splits a bar in two
};

// Plays run in the order given. A program change for the melody is sent only when a play's program
// differs from the one before it.
struct Play {
    int section;
    int program; // the melody's instrument this time through
};

struct Tune {
    const char *name;
    Style style;
    std::vector<Section> sections;
    std::vector<Play> order;
};

struct Chord {
    int root;              // pitch class
    std::vector<int> tones; // intervals above the root
};

// Only natural letters are accepted; any other character throws, which is how a malformed tune is
// rejected.
int PitchClass(char letter)
{
    switch (letter) {
    case 'C': return 0;
    case 'D': return 2;
    case 'E': return 4;
    case 'F': return 5;
    case 'G': return 7;
    case 'A': return 9;
    case 'B': return 11;
    default: throw std::invalid_argument("bad note letter");
    }
}

// Counted in quarter notes, with a dot adding half the value, so "q." is 1.5 and "8." is 0.75.
double Beats(const std::string &d)
{
    if (d == "w") return 4;
    if (d == "h.") return 3;
    if (d == "h") return 2;
    if (d == "q.") return 1.5;
    if (d == "q") return 1;
    if (d == "8.") return 0.75;
    if (d == "8") return 0.5;
    if (d == "16") return 0.25;
    throw std::invalid_argument("bad duration " + d);
}

// A note name with octave ("F#5", middle C is "C4") as a key number; -1 for a rest.
int Key(const std::string &n)
{
    // "F#5" gives 12 × 6 + 5 + 1 = 78. A flat lowers by one, so "Cb4" is 59, and the octave is
    // read as a single digit.
    if (n == "r")
        return -1;
    size_t i = 0;
    int pc = PitchClass(n.at(i++));
    if (n.at(i) == '#') {
        ++pc;
        ++i;
    } else if (n.at(i) == 'b') {
        --pc;
        ++i;
    }
    const int octave = n.at(i) - '0';
    return 12 * (octave + 1) + pc;
}

// A flat adds 11 instead of subtracting 1, so after % 12 the root stays in 0..11 ("Bb" gives 10).
// A chord with no suffix is major, "m" minor, "7" dominant seventh and "m7" minor seventh, and
// anything else throws.
Chord ParseChord(const std::string &c)
{
    Chord chord;
    size_t i = 0;
    chord.root = PitchClass(c.at(i++));
    if (i < c.size() && c[i] == '#') {
        ++chord.root;
        ++i;
    } else if (i < c.size() && c[i] == 'b') {
        chord.root += 11;
        ++i;
    }
    chord.root %= 12;
    const std::string quality = c.substr(i);
    if (quality.empty())
        chord.tones = {0, 4, 7};
    else if (quality == "m")
        chord.tones = {0, 3, 7};
    else if (quality == "7")
        chord.tones = {0, 4, 7, 10};
    else if (quality == "m7")
        chord.tones = {0, 3, 7, 10};
    else
        throw std::invalid_argument("bad chord " + c);
    return chord;
}

// Empty pieces are dropped, so repeated, leading or trailing separators produce no empty words.
// Bars split on '|' keep their spaces, and MelodyBar splits them again.
std::vector<std::string> Words(const std::string &text, char separator = ' ')
{
    std::vector<std::string> words;
    std::string word;
    for (char ch : text) {
        if (ch == separator) {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += ch;
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

// The key nearest to around that has the given pitch class.
int Near(int pitchClass, int around)
{
    // k is the highest key not above `around` with that pitch class, moved up an octave if it lies
    // more than 6 below. For G (7) around 52, k is first 43; since 9 > 6 it becomes 55.
    int k = around - ((around - pitchClass) % 12 + 12) % 12;
    if (around - k > 6)
        k += 12;
    return k;
}

class Arranger {
public:
    // writer_ is declared before ppq_, so it exists when Division() is read. The conductor track
    // comes first and holds the name, tempo and time signature. pad_ and drums_ stay -1 when the
    // style has no pad or no drums. tune.order must not be empty.
    Arranger(const Tune &tune) : tune_(tune), ppq_(writer_.Division())
    {
        conductor_ = writer_.AddTrack();
        writer_.TrackName(conductor_, 0, tune.name);
        writer_.Tempo(conductor_, 0, tune.style.bpm);
        writer_.TimeSignature(conductor_, 0, tune.style.beatsPerBar, 4);
        // Melody, accompaniment, bass and pad use channels 0 to 3, and drums use 9, the General
        // MIDI percussion channel.
        melody_ = Part("Melodia", 0, tune.order.front().program, 100, 64);
        accompaniment_ = Part("Accompagnamento", 1, tune.style.accompanimentProgram, 80, 44);
        bass_ = Part("Basso", 2, tune.style.bassProgram, 90, 64);
        if (tune.style.padProgram >= 0)
            pad_ = Part("Archi", 3, tune.style.padProgram, 58, 84);
        if (tune.style.drums != Drums::None)
            drums_ = Part("Percussioni", 9, 0, 70, 64);
    }

    QByteArray Build()
    {
        // Starting at -1 makes the first play always send a program change.
        int program = -1;
        for (const Play &play : tune_.order) {
            if (play.program != program) {
                writer_.Program(melody_, now_, 0, play.program);
                program = play.program;
            }
            PlaySection(tune_.sections.at(static_cast<size_t>(play.section)));
        }
        Ending();
        return writer_.Bytes();
    }

private:
    // Creates one named track and sets its volume (controller 7), pan (10) and reverb depth (91).
    // No program is sent on channel 9, where instruments are chosen by key.
    int Part(const char *name, int channel, int program, int volume, int pan)
    {
        const int track = writer_.AddTrack();
        writer_.TrackName(track, 0, name);
        if (channel != 9)
            writer_.Program(track, 0, channel, program);
        writer_.Controller(track, 0, channel, 7, volume);
        writer_.Controller(track, 0, channel, 10, pan);
        writer_.Controller(track, 0, channel, 91, 50);
        return track;
    }

    // Rounds to the nearest tick: at 480 ticks per quarter, 0.92 beats is 442 ticks.
    long Ticks(double beats) const { return std::lround(beats * ppq_); }

    void PlaySection(const Section &section)
    {
        const std::vector<std::string> bars = Words(section.melody, '|');
        const std::vector<std::string> chords = Words(section.chords);
        if (bars.size() != chords.size())
            throw std::invalid_argument("melody and chords differ in bars");
        for (size_t b = 0; b < bars.size(); ++b) {
            MelodyBar(bars[b]);
            const std::vector<std::string> parts = Words(chords[b], ',');
            // Each chord in a bar gets an equal share of it: "G,D" in a 4-beat bar plays G at beat
            // 0 and D at beat 2, each for 2 beats.
            const double share = static_cast<double>(tune_.style.beatsPerBar) / static_cast<double>(parts.size());
            for (size_t p = 0; p < parts.size(); ++p)
                Harmony(ParseChord(parts[p]), static_cast<double>(p) * share, share);
            DrumBar();
            // now_ is advanced only after melody, harmony and drums, because all three use it as
            // the bar's start.
            now_ += Ticks(tune_.style.beatsPerBar);
        }
    }

    void MelodyBar(const std::string &bar)
    {
        // at counts beats from the bar's start. Notes sound for 92% of their value so that
        // repeated keys stay separate. Notes starting on beats 0 and 2 are louder; the exact fmod
        // test works because every duration is a multiple of 0.25, which binary floating point
        // holds exactly.
        double at = 0;
        for (const std::string &token : Words(bar)) {
            const size_t slash = token.find('/');
            const int key = Key(token.substr(0, slash));
            const double beats = Beats(token.substr(slash + 1));
            if (key >= 0) {
                const bool strong = std::fmod(at, 2.0) == 0.0;
                writer_.Note(melody_, now_ + Ticks(at), Ticks(beats * 0.92), 0, key, strong ? 96 : 84);
            }
            at += beats;
        }
        // A bar whose durations do not add up to beatsPerBar throws.
        if (std::fabs(at - tune_.style.beatsPerBar) > 1e-9)
            throw std::invalid_argument("bar of wrong length: " + bar);
    }

    void Harmony(const Chord &chord, double start, double length)
    {
        const long t0 = now_ + Ticks(start);
        // Chords are voiced near key 52 and the bass near 40, an octave lower.
        const int root = Near(chord.root, 52);
        std::vector<int> keys;
        for (int interval : chord.tones)
            keys.push_back(root + interval);

        // Bass: the root, and the fifth half-way through a long enough stretch.
        const int bassRoot = Near(chord.root, 40);
        const long half = Ticks(length / 2);
        // A waltz, or a chord stretch shorter than 2 beats, gets one bass root at 90% length.
        // Otherwise the root and then the fifth each take half: for 4 beats, half is 960 ticks,
        // and the notes start at t0 and t0 + 960, each 940 ticks long.
        if (tune_.style.accompaniment == Accompaniment::Waltz || length < 2) {
            writer_.Note(bass_, t0, Ticks(length * 0.9), 2, bassRoot, 80);
        } else {
            writer_.Note(bass_, t0, half - 20, 2, bassRoot, 84);
            writer_.Note(bass_, t0 + half, half - 20, 2, bassRoot + 7, 72);
        }

        if (pad_ >= 0) {
            for (int k : keys)
                writer_.Note(pad_, t0, Ticks(length) - 10, 3, k + 12, 46);
        }

        switch (tune_.style.accompaniment) {
        case Accompaniment::Arpeggio: {
            const int pattern[8] = {0, 2, 1, 2, 3, 2, 1, 2};
            // up holds the root, the second tone an octave up, the third tone and the root an
            // octave up. The pattern gives up[0], up[2], up[1], up[2], then up[3] at step 4, so
            // value 3 lands on up[3]. Every quality has at least three tones, so keys[2] always
            // exists.
            const std::vector<int> up = {keys[0], keys[1] + 12, keys[2], keys[0] + 12};
            // One note per eighth, length × 2 of them, each 0.9 beats long so it overlaps the
            // next; every fourth eighth, one per 2 beats, is louder.
            for (int i = 0; i < static_cast<int>(length * 2); ++i) {
                const int k = i % 8 == 4 ? up[3] : (pattern[i % 8] == 1 ? up[1] : pattern[i % 8] == 2 ? up[2] : up[0]);
                writer_.Note(accompaniment_, t0 + Ticks(i * 0.5), Ticks(0.9), 1, k, i % 4 == 0 ? 62 : 50);
            }
            break;
        }
        case Accompaniment::Waltz:
            // The downbeat is left to the bass. Each later beat plays keys[1], keys[2] and keys[3
            // % size] an octave up: the root for a triad, the seventh for a seventh chord.
            for (int beat = 1; beat < static_cast<int>(length); ++beat)
                for (size_t n = 1; n < keys.size() + 1 && n <= 3; ++n)
                    writer_.Note(accompaniment_, t0 + Ticks(beat), Ticks(0.8), 1,
                                 keys[n % keys.size()] + (n == 3 ? 12 : 0), 48);
            break;
        case Accompaniment::Offbeat:
            // The chord sounds an octave up on the half-beat after each beat, 0.35 beats long.
            for (int beat = 0; beat < static_cast<int>(length); ++beat)
                for (int k : keys)
                    writer_.Note(accompaniment_, t0 + Ticks(beat + 0.5), Ticks(0.35), 1, k + 12, 52);
            break;
        case Accompaniment::Sustained:
            for (int k : keys)
                writer_.Note(accompaniment_, t0, Ticks(length) - 10, 1, k + 12, 50);
            break;
        }
    }

    void DrumBar()
    {
        const int beats = tune_.style.beatsPerBar;
        if (tune_.style.drums == Drums::Light) {
            // Hits fall on eighths and last 60 ticks. The kick comes every fourth eighth, which is
            // every 2 beats. On-beat eighths use key 42 at velocity 34 and off-beat eighths key 70
            // at velocity 44.
            for (int i = 0; i < beats * 2; ++i) {
                if (i % 4 == 0)
                    writer_.Note(drums_, now_ + Ticks(i * 0.5), 60, 9, 36, 64); // kick
                writer_.Note(drums_, now_ + Ticks(i * 0.5), 60, 9, i % 2 ? 70 : 42, i % 2 ? 44 : 34);
            }
        } else if (tune_.style.drums == Drums::Sleigh) {
            // The tambourine is louder on the beat. bar_ counts bars only in this style, so the
            // triangle sounds on the first bar and then every other bar.
            for (int i = 0; i < beats * 2; ++i)
                writer_.Note(drums_, now_ + Ticks(i * 0.5), 60, 9, 54, i % 2 ? 28 : 40); // tambourine
            if (bar_++ % 2 == 0)
                writer_.Note(drums_, now_, 240, 9, 81, 40); // open triangle
        }
    }

    // Runs after the last bar, when now_ is the tune's end. It takes the last chord of the last
    // bar of the last section played and holds it for one bar in every part, with the melody on
    // the root near 72.
    void Ending()
    {
        // The last chord rings out over one more bar.
        const Section &last = tune_.sections.at(static_cast<size_t>(tune_.order.back().section));
        const std::vector<std::string> chords = Words(last.chords);
        const std::vector<std::string> parts = Words(chords.back(), ',');
        const Chord chord = ParseChord(parts.back());
        const long length = Ticks(tune_.style.beatsPerBar);
        const int root = Near(chord.root, 52);
        for (int interval : chord.tones)
            writer_.Note(accompaniment_, now_, length, 1, root + interval + 12, 50);
        writer_.Note(bass_, now_, length, 2, Near(chord.root, 40), 76);
        if (pad_ >= 0)
            for (int interval : chord.tones)
                writer_.Note(pad_, now_, length, 3, root + interval + 12, 44);
        writer_.Note(melody_, now_, length, 0, Near(chord.root, 72), 70);
    }

    // tune_ is a reference, so the Tune must outlive the Arranger; in SeasonTune the temporary
    // Tune lives until the full expression ends, which covers Build.
    const Tune &tune_;
    MidiWriter writer_;
    int ppq_;
    long now_ = 0;
    // Used only by the sleigh pattern.
    int bar_ = 0;
    int conductor_ = -1, melody_ = -1, accompaniment_ = -1, bass_ = -1, pad_ = -1, drums_ = -1;
};

// General MIDI programs, counted from 0.
constexpr int AcousticPiano = 0, Celesta = 8, Glockenspiel = 9, Marimba = 12, NylonGuitar = 24,
              SteelGuitar = 25, AcousticBass = 32, Violin = 40, Cello = 42, Pizzicato = 45,
              Harp = 46, Strings = 48, Oboe = 68, Clarinet = 71, Flute = 73, SteelDrums = 114;

// Spring: an original tune in D major, light and rising, flute over harp.
Tune Spring()
{
    // The style fields are, in order: bpm, beats per bar, pattern, accompaniment, bass, pad and
    // drums. Here the harp accompanies, pizzicato plays the bass and the strings make the pad. The
    // sections run 0, 1, 2 three times over, ending after 1.
    return {"Primavera",
            {108, 4, Accompaniment::Arpeggio, Harp, Pizzicato, Strings, Drums::None},
            {{"F#5/q A5/q D6/q A5/q | B5/q. A5/8 F#5/h | G5/q B5/q A5/q F#5/q | E5/h. r/q",
              "D G,D G A"},
             {"F#5/q A5/q D6/q A5/q | B5/q. C#6/8 D6/h | E6/q D6/8 C#6/8 B5/q C#6/q | D6/h. r/q",
              "D G,D A7 D"},
             {"B5/q. A5/8 G5/q B5/q | A5/q. G5/8 F#5/h | G5/q. F#5/8 E5/q G5/q | F#5/q E5/q D5/h"
              " | E5/8 F#5/8 G5/q A5/q B5/q | C#6/q A5/q D6/h | B5/8 A5/8 G5/8 F#5/8 E5/q A5/q"
              " | D5/h. r/q",
              "G D Em D G A,D A7 D"}},
            {{0, Flute}, {1, Flute}, {2, Clarinet}, {0, Violin}, {1, Violin}, {2, Flute},
             {0, Flute}, {1, Flute}}};
}

// Summer: an original sunny tune in C major, steel drums and marimba.
Tune Summer()
{
    return {"Estate",
            {116, 4, Accompaniment::Offbeat, SteelGuitar, AcousticBass, -1, Drums::Light},
            {{"E5/8 G5/8 C6/q G5/q E5/q | F5/8 A5/8 C6/q A5/h | G5/8 F5/8 E5/q D5/q E5/q | G5/h. r/q",
              "C F C G"},
             {"E5/8 G5/8 C6/q G5/q E5/q | F5/8 A5/8 D6/q C6/q A5/q | G5/q E5/q D5/q B4/q | C5/h. r/q",
              "C F G7 C"},
             {"A5/q. A5/8 G5/q E5/q | F5/q. F5/8 E5/q C5/q | D5/8 E5/8 F5/q G5/q A5/q | G5/h. r/q"
              " | A5/q. A5/8 G5/q C6/q | B5/q A5/q G5/q E5/q | F5/q D5/q G5/q B4/q | C5/h. r/q",
              "Am F Dm G F Em G7 C"}},
            {{0, SteelDrums}, {1, SteelDrums}, {2, Marimba}, {0, Marimba}, {1, Marimba},
             {2, SteelDrums}, {0, SteelDrums}, {1, SteelDrums}}};
}

// Autumn: "Greensleeves" (traditional), oboe and flute over a nylon guitar.
Tune Autumn()
{
    // Section 0 is a one-bar lead-in played once. Section 2 ends with a rest and a pickup into the
    // repeat of section 1, and section 1 ends with a full rest bar before the ending chord.
    return {"Autunno",
            {92, 3, Accompaniment::Waltz, NylonGuitar, Cello, Strings, Drums::None},
            {{"r/h A4/q", "Am"},
             {"C5/h D5/q | E5/q. F5/8 E5/q | D5/h B4/q | G4/q. A4/8 B4/q | C5/h A4/q"
              " | A4/q. G#4/8 A4/q | B4/h G#4/q | E4/h A4/q | C5/h D5/q | E5/q. F5/8 E5/q"
              " | D5/h B4/q | G4/q. A4/8 B4/q | C5/q. B4/8 A4/q | G#4/q. F#4/8 G#4/q | A4/h. | r/h.",
              "Am C G Em Am Am E E Am C G Em Am E Am Am"},
             {"G5/h. | G5/q. F#5/8 E5/q | D5/h B4/q | G4/q. A4/8 B4/q | C5/h A4/q"
              " | A4/q. G#4/8 A4/q | B4/h G#4/q | E4/h. | G5/h. | G5/q. F#5/8 E5/q"
              " | D5/h B4/q | G4/q. A4/8 B4/q | C5/q. B4/8 A4/q | G#4/q. F#4/8 G#4/q | A4/h. | r/h A4/q",
              "C G G Em Am Am E E C G G Em Am E Am Am"}},
            {{0, Oboe}, {1, Oboe}, {2, Oboe}, {1, Flute}}};
}

// Winter: "Jingle Bells" (James Lord Pierpont, 1857), celesta and bells.
Tune Winter()
{
    return {"Inverno",
            {126, 4, Accompaniment::Sustained, Strings, Pizzicato, -1, Drums::Sleigh},
            {{"D4/q B4/q A4/q G4/q | D4/h. D4/8 D4/8 | D4/q B4/q A4/q G4/q | E4/w"
              " | E4/q C5/q B4/q A4/q | F#4/w | D5/q D5/q C5/q A4/q | B4/w"
              " | D4/q B4/q A4/q G4/q | D4/w | D4/q B4/q A4/q G4/q | E4/h. E4/q"
              " | E4/q C5/q B4/q A4/q | D5/q D5/q D5/q D5/q | E5/q D5/q C5/q A4/q | G4/h D5/h",
              "G G G C C D D7 G G G G C C D D7 G"},
             {"B4/q B4/q B4/h | B4/q B4/q B4/h | B4/q D5/q G4/q. A4/8 | B4/w"
              " | C5/q C5/q C5/q. C5/8 | C5/q B4/q B4/q B4/8 B4/8 | B4/q A4/q A4/q B4/q | A4/h D5/h"
              " | B4/q B4/q B4/h | B4/q B4/q B4/h | B4/q D5/q G4/q. A4/8 | B4/w"
              " | C5/q C5/q C5/q. C5/8 | C5/q B4/q B4/q B4/8 B4/8 | D5/q D5/q C5/q A4/q | G4/w",
              "G G G G C G A7 D7 G G G G C G D7 G"}},
            {{0, Celesta}, {1, Glockenspiel}, {1, Flute}}};
}

} // namespace

// Seasons 0 to 3 run from spring to winter; any other number throws, and malformed tune data
// throws invalid_argument from Build.
QByteArray SeasonTune(int season)
{
    switch (season) {
    case 0: return Arranger(Spring()).Build();
    case 1: return Arranger(Summer()).Build();
    case 2: return Arranger(Autumn()).Build();
    case 3: return Arranger(Winter()).Build();
    default: throw std::out_of_range("season");
    }
}

// A single track at 120 bpm with no name or time signature. Keys 60, 64, 67 and 72 come every 240
// ticks, an eighth at the default 480 per quarter, each 230 ticks long.
QByteArray ShortTestTune()
{
    MidiWriter writer;
    const int track = writer.AddTrack();
    writer.Tempo(track, 0, 120);
    writer.Program(track, 0, 0, AcousticPiano);
    const int keys[] = {60, 64, 67, 72};
    for (int i = 0; i < 4; ++i)
        writer.Note(track, i * 240L, 230, 0, keys[i], 100);
    return writer.Bytes();
}

} // namespace SeasonMusic
