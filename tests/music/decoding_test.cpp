// Decoding through the real player: exact lengths of generated MP3s, and every broken file
// refused with one line on stderr.
#include "MusicTestSupport.h"

#include "Music/Mp3Decoder.h"
#include "Music/Music.h"

#include "Portable.h"

#include <cstdlib>
#include <random>

using namespace musictest;

namespace
{
class DecodingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VURKEL_REQUIRE_LAME();
        setEnvironment("SDL_AUDIODRIVER", "dummy");
    }
    TempFolder dir;
};

TEST_F(DecodingTest, GeneratedFilesKeepTheirExactLengthRateAndChannels)
{
    struct Case
    {
        unsigned int rate;
        unsigned int channels;
        std::size_t frames;
        int kbps;
        unsigned int msLength;
    };
    const Case cases[] = {
        {44100, 2, 44100, 128, 1000},
        {44100, 2, 56000, 128, 1269}, // not a whole number of MP3 frames, nor of ms
        {22050, 1, 11025, 64, 500},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channel(s)");
        const std::string path = dir.file("tone" + std::to_string(c.rate) + ".mp3");
        const std::vector<double> frequencies(c.channels, 440.0);
        ASSERT_TRUE(writeMp3(path, c.rate, c.channels, sines(c.rate, frequencies, c.frames, 0.5), c.kbps));

        Pcm pcm;
        std::string error;
        ASSERT_TRUE(decodeMp3File(path, pcm, error)) << error;
        EXPECT_EQ(pcm.rate, c.rate);
        EXPECT_EQ(pcm.channels, c.channels);
        EXPECT_EQ(pcm.frames(), c.frames);

        Music music;
        ASSERT_TRUE(music.create());
        ASSERT_TRUE(music.loadFile(path));
        EXPECT_EQ(music.getMsLength(), c.msLength);
    }
}

// A rising tone never repeats: a part of a long track decoded at the wrong place shows.
std::vector<float> chirp(unsigned int rate, std::size_t frames)
{
    const double pi = std::acos(-1.0);
    std::vector<float> samples;
    for (std::size_t n = 0; n < frames; ++n)
    {
        const double t = static_cast<double>(n) / rate;
        const float value = static_cast<float>(0.5 * std::sin(2.0 * pi * (200.0 * t + 20.0 * t * t)));
        samples.push_back(value);
        samples.push_back(-value);
    }
    return samples;
}

TEST_F(DecodingTest, ALongTrackDecodesIntoTheSoundThatWasEncoded)
{
    const std::size_t frames = 44100 * 21 + 777;
    const std::vector<float> source = chirp(44100, frames);
    const std::string path = dir.file("long.mp3");
    ASSERT_TRUE(writeMp3(path, 44100, 2, source, 192));

    Pcm pcm;
    std::string error;
    ASSERT_TRUE(decodeMp3File(path, pcm, error)) << error;
    ASSERT_EQ(pcm.frames(), frames);
    // Block by block, the coding error stays far below the signal (0.35 RMS).
    const std::size_t block = 1024;
    for (std::size_t start = 0; start + block <= frames; start += block)
    {
        double squares = 0.0;
        for (std::size_t i = 2 * start; i < 2 * (start + block); ++i)
            squares += (pcm.samples[i] - source[i]) * (pcm.samples[i] - source[i]);
        ASSERT_LT(std::sqrt(squares / (2 * block)), 0.02) << "frames from " << start;
    }

    const std::string bytes = readBytes(path);
    const std::string truncated = dir.file("long-truncated.mp3");
    writeBytes(truncated, bytes.substr(0, bytes.size() * 6 / 10));
    EXPECT_FALSE(decodeMp3File(truncated, pcm, error));
    EXPECT_NE(error.find("truncated"), std::string::npos) << error;
    EXPECT_EQ(pcm.frames(), 0u);
}

// The RMS of frames [from, to) of interleaved stereo samples, or of their difference with `other`.
double rms(const std::vector<float>& samples, std::size_t from, std::size_t to,
           const std::vector<float>* other = nullptr)
{
    double squares = 0.0;
    for (std::size_t i = 2 * from; i < 2 * to; ++i)
    {
        const double value = other ? samples[i] - (*other)[i] : samples[i];
        squares += value * value;
    }
    return std::sqrt(squares / (2.0 * (to - from)));
}

// Random bytes over the middle of a whole file (a bad sector, a damaged download): the decoder
// skips them to the next good frame and plays on. The track keeps its length (silence makes up
// what was lost, at its end) and one line says how much was lost. A short file decodes in one
// pass, a longer one in parts side by side.
TEST_F(DecodingTest, ADamagedStretchCostsAGlitchNotTheMusic)
{
    const struct
    {
        unsigned int seconds;
        std::size_t damage; // bytes
    } cases[] = {{3, 16}, {3, 1024}, {3, 8192}, {12, 16}, {12, 1024}, {12, 8192}};
    std::mt19937 random(29);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.seconds) + " s, " + std::to_string(c.damage) + " bytes damaged");
        const std::size_t frames = 44100 * c.seconds;
        const std::vector<float> source = sines(44100, {440.0, 660.0}, frames, 0.5);
        const std::string path =
            dir.file("damaged" + std::to_string(c.seconds) + "-" + std::to_string(c.damage) + ".mp3");
        ASSERT_TRUE(writeMp3(path, 44100, 2, source, 128));
        std::string bytes = readBytes(path);
        for (std::size_t i = 0; i < c.damage; ++i)
            bytes[bytes.size() / 2 + i] = static_cast<char>(random());
        writeBytes(path, bytes);

        Pcm pcm;
        std::string note;
        ASSERT_TRUE(decodeMp3File(path, pcm, note)) << note;
        ASSERT_EQ(pcm.frames(), frames);
        // At 128 kbit/s a frame of 26 ms holds 418 bytes: what is lost is the frames the damage
        // touched, and those whose bit reservoir it held.
        unsigned int lostMs = 0;
        const std::string prefix = "'" + path + "' is damaged: ";
        if (c.damage >= 1024 || !note.empty())
        {
            ASSERT_EQ(note.rfind(prefix, 0), 0u) << note;
            lostMs = static_cast<unsigned int>(std::stoul(note.substr(prefix.size())));
            EXPECT_EQ(note.substr(note.find(" ms")), " ms of it could not be decoded");
        }
        EXPECT_LE(lostMs, c.damage * 8 / 128 + 4 * 26) << note;
        // As encoded up to the damage; the music after it, not silence.
        const std::size_t damagedAt = frames / 2;
        EXPECT_LT(rms(pcm.samples, 22050, damagedAt - 13230, &source), 0.02);
        EXPECT_GT(rms(pcm.samples, damagedAt + 13230, frames - (lostMs + 200) * 44), 0.3);
    }

    // The player plays it, and says so once.
    Music music;
    ASSERT_TRUE(music.create());
    testing::internal::CaptureStderr();
    const std::string path = dir.file("damaged3-8192.mp3");
    EXPECT_TRUE(music.loadFile(path));
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors.rfind("'" + path + "' is damaged: ", 0), 0u) << errors;
    EXPECT_EQ(lineCount(errors), 1u) << errors;
    EXPECT_EQ(music.getMsLength(), 3000u);
}

// How far the decoder looks for the next good frame: far enough for a few bad sectors or a lost
// block of a download, and not through a file of garbage (which it reads byte by byte, at some
// 0.6 us a byte: a 64 MB file would hold the start-up for most of a minute).
TEST_F(DecodingTest, TheSearchForTheNextGoodFrameIsBounded)
{
    const std::size_t frames = 44100 * 3;
    const std::string good = readBytes([&] {
        const std::string path = dir.file("tone.mp3");
        EXPECT_TRUE(writeMp3(path, 44100, 2, sines(44100, {440.0, 660.0}, frames, 0.5), 128));
        return path;
    }());
    const struct
    {
        std::size_t zeros; // bytes put into the middle
        bool heardAfter;
    } cases[] = {{200 * 1024, true}, {300 * 1024, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.zeros) + " zero bytes inside");
        const std::string path = dir.file("gap" + std::to_string(c.zeros) + ".mp3");
        writeBytes(path, good.substr(0, good.size() / 2) + std::string(c.zeros, '\0') + good.substr(good.size() / 2));
        Pcm pcm;
        std::string note;
        ASSERT_TRUE(decodeMp3File(path, pcm, note)) << note;
        ASSERT_EQ(pcm.frames(), frames);
        EXPECT_NE(note.find("is damaged"), std::string::npos) << note;
        const double after = rms(pcm.samples, frames / 2 + 22050, frames / 2 + 33075);
        if (c.heardAfter)
            EXPECT_GT(after, 0.3);
        else
            EXPECT_EQ(after, 0.0);
    }
}

TEST_F(DecodingTest, BrokenFilesAreRefusedWithOneErrorLine)
{
    const std::string good = dir.file("good.mp3");
    ASSERT_TRUE(writeMp3(good, 44100, 2, sines(44100, {440.0, 660.0}, 44100, 0.5), 128));
    const std::string goodBytes = readBytes(good);
    writeBytes(dir.file("text.mp3"), std::string(4000, 'x') + "\nthis is not music\n");
    writeBytes(dir.file("empty.mp3"), "");
    writeBytes(dir.file("truncated.mp3"), goodBytes.substr(0, goodBytes.size() / 2));
    // The encoder's Info frame (no audio of its own), then nothing that decodes.
    writeBytes(dir.file("silent.mp3"), goodBytes.substr(0, 417) + std::string(goodBytes.size() - 417, '\0'));
    // The demo's music as a WAV: in its samples libmpg123 finds "frames" of changing shapes.
    Pcm music;
    std::string musicError;
    ASSERT_TRUE(decodeMp3File(VURKEL_SOURCE_DIR "/data/music/vurkel.mp3", music, musicError)) << musicError;
    musictest::writeWav(dir.file("wave.mp3"), music.rate, music.channels, music.samples);
    const bool fifoMade = makeFifo(dir.file("fifo.mp3"));
    // The documented limit of 64 MB, as sparse files: at it the decoder reads the file, one byte
    // more and it is not opened.
    const std::uintmax_t limit = 64ull * 1024 * 1024;
    writeBytes(dir.file("at-limit.mp3"), "");
    fs::resize_file(dir.file("at-limit.mp3"), limit);
    writeBytes(dir.file("over-limit.mp3"), "");
    fs::resize_file(dir.file("over-limit.mp3"), limit + 1);

    struct Case
    {
        const char* what;
        std::string path;
        std::string error;
    };
    const Case cases[] = {
        {"missing", dir.file("missing.mp3"), "Cannot open '" + dir.file("missing.mp3") + "': No such file or directory"},
        {"not an MP3", dir.file("text.mp3"), "'" + dir.file("text.mp3") + "' is not an MP3 file"},
        {"zero bytes", dir.file("empty.mp3"), "'" + dir.file("empty.mp3") + "' is not an MP3 file"},
        {"truncated", dir.file("truncated.mp3"), "'" + dir.file("truncated.mp3") + "' is truncated"},
        {"no playable audio", dir.file("silent.mp3"), "'" + dir.file("silent.mp3") + "' holds no playable audio"},
        {"a WAV file", dir.file("wave.mp3"), "'" + dir.file("wave.mp3") + "' is not an MP3 file"},
        // It would block the start-up until something writes into it.
        {"a FIFO", dir.file("fifo.mp3"), "Cannot open '" + dir.file("fifo.mp3") + "': not a regular file"},
        {"a folder", dir.path, "Cannot open '" + dir.path + "': not a regular file"},
        {"64 MB", dir.file("at-limit.mp3"), "'" + dir.file("at-limit.mp3") + "' is not an MP3 file"},
        {"a byte over 64 MB", dir.file("over-limit.mp3"),
         "Cannot open '" + dir.file("over-limit.mp3") + "': larger than 67108864 bytes"},
    };
    for (const Case& c : cases)
    {
        if (c.path == dir.file("fifo.mp3") && !fifoMade)
            continue;
        SCOPED_TRACE(c.what);
        Pcm pcm;
        std::string error;
        EXPECT_FALSE(decodeMp3File(c.path, pcm, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(pcm.frames(), 0u);

        Music music;
        ASSERT_TRUE(music.create());
        ASSERT_TRUE(music.loadFile(good));
        testing::internal::CaptureStderr();
        const bool loaded = music.loadFile(c.path);
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(loaded);
        EXPECT_EQ(lineCount(errors), 1u) << errors;
        EXPECT_GT(errors.size(), 1u);
        // The previous sound is gone too: nothing left to play.
        float spectrum[4] = {7.0f, 7.0f, 7.0f, 7.0f};
        music.play();
        music.getSpectrum(spectrum, 4);
        EXPECT_EQ(spectrum[0], 7.0f);
    }
}

TEST(DecoderTrust, AnAnnouncedLengthIsBelievedOnlyWhereTheFileCanHoldIt)
{
    struct Case
    {
        long long announced;
        std::uintmax_t fileBytes;
        long rate;
        long long trusted;
    };
    const Case cases[] = {
        {4674600, 2120000, 44100, 4674600},       // the demo's 106 s at 160 kbit/s
        {44100 * 3, 2000, 44100, 44100 * 3},      // 3 s in 2 kB: 8 kbit/s can just do it
        {44100 * 60, 2000, 44100, 0},             // a minute in 2 kB cannot be MP3
        {69120000, 1000, 48000, 0},               // 24 minutes in 1 kB
        {48000LL * 60 * 31, 1LL << 32, 48000, 0}, // past half an hour, whatever the size
        {0, 1000000, 44100, 0},                   // nothing announced
        {-1, 1000000, 44100, 0},                  // libmpg123's "unknown"
    };
    for (const Case& c : cases)
        EXPECT_EQ(trustedLength(c.announced, c.fileBytes, c.rate), c.trusted)
            << c.announced << " frames in " << c.fileBytes << " bytes at " << c.rate;
}

// A short file whose Info tag claims 26 minutes: refused as truncated without first taking the
// half gigabyte that the claim would need.
// Past ten minutes a file is refused, whether its tag announces the length (refused before any
// decoding) or not (decoding stops at the limit): the whole track is held in memory.
TEST_F(DecodingTest, MusicLongerThanTenMinutesIsRefused)
{
    VURKEL_REQUIRE_LAME();
    const std::string wav = dir.file("long.wav");
    musictest::writeWav(wav, 8000, 1, std::vector<float>(8000 * 605, 0.0f));
    for (const char* tag : {"", "-t "})
    {
        SCOPED_TRACE(*tag ? "without an Info tag" : "with an Info tag");
        const std::string mp3 = dir.file(*tag ? "untagged.mp3" : "tagged.mp3");
        ASSERT_EQ(std::system(("lame --quiet --cbr -b 8 " + std::string(tag) + "'" + wav + "' '" + mp3 + "'").c_str()), 0);
        Pcm pcm;
        std::string error;
        EXPECT_FALSE(decodeMp3File(mp3, pcm, error));
        EXPECT_EQ(error, "'" + mp3 + "' is longer than 10 minutes");
        EXPECT_EQ(pcm.frames(), 0u);
    }
}

TEST_F(DecodingTest, AForgedLengthInASmallFileCostsNoMemoryAhead)
{
    const std::string good = dir.file("short.mp3");
    ASSERT_TRUE(writeMp3(good, 44100, 2, sines(44100, {440.0, 660.0}, 22050, 0.5), 128));
    std::string bytes = readBytes(good);
    std::size_t tag = bytes.find("Info");
    if (tag == std::string::npos)
        tag = bytes.find("Xing");
    ASSERT_NE(tag, std::string::npos) << "lame wrote no Info tag";
    ASSERT_TRUE(bytes[tag + 7] & 1) << "the tag holds no frame count";
    const std::uint32_t frames = 60000; // of 1152 samples: 69 120 000, about 26 minutes
    for (int i = 0; i < 4; ++i)
        bytes[tag + 8 + i] = static_cast<char>(frames >> (24 - 8 * i));
    const std::string forged = dir.file("forged.mp3");
    writeBytes(forged, bytes);

    const std::size_t before = peakResidentBytes();
    Pcm pcm;
    std::string error;
    EXPECT_FALSE(decodeMp3File(forged, pcm, error));
    EXPECT_NE(error.find("truncated"), std::string::npos) << error;
    EXPECT_LT(peakResidentBytes() - before, std::size_t(100) << 20);
}

TEST_F(DecodingTest, WithoutAnAudioDeviceEveryOperationIsHarmless)
{
    const std::string good = dir.file("good.mp3");
    ASSERT_TRUE(writeMp3(good, 44100, 2, sines(44100, {440.0, 660.0}, 4410, 0.5), 128));
    setEnvironment("SDL_AUDIODRIVER", "no-such-driver");

    Music music;
    testing::internal::CaptureStderr();
    const bool created = music.create();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(created);
    EXPECT_EQ(lineCount(errors), 1u) << errors;

    testing::internal::CaptureStderr();
    EXPECT_FALSE(music.loadFile(good));
    music.play();
    music.pause();
    music.update();
    float spectrum[512];
    std::fill(spectrum, spectrum + 512, 7.0f);
    music.getSpectrum(spectrum, 512);
    EXPECT_EQ(music.getMsLength(), 0u);
    EXPECT_EQ(music.getMsPosition(), 0u);
    music.setMsPosition(100);
    music.stop();
    testing::internal::GetCapturedStderr();
    for (float value : spectrum)
        ASSERT_EQ(value, 7.0f);
}
}
