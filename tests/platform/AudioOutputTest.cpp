// The ALSA output on devices every machine has: "null", and "file", which
// writes what it plays to a file, so the bytes that reach the device can be
// read back. A device that does not exist fails with a reason.
#include "platform/core/AudioOutput.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using platform::makeAlsaAudioOutput;

TEST(AlsaAudioOutput, MissingDeviceFailsWithAReason) {
    auto out = makeAlsaAudioOutput("sarvenholt_no_such_device");
    std::string error;
    EXPECT_FALSE(out->open(44100, 4096, 4, error));
    EXPECT_FALSE(out->isOpen());
    EXPECT_EQ(error.rfind("sound device \"sarvenholt_no_such_device\": ", 0), 0u) << error;
    out->close(); // closing a closed output does nothing
}

TEST(AlsaAudioOutput, NullDeviceTakesBlocksAndFreesTheirSlots) {
    auto out = makeAlsaAudioOutput("null");
    std::string error;
    ASSERT_TRUE(out->open(44100, 4096, 4, error)) << error;
    std::vector<int16_t> samples(4096, 100);
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_TRUE(out->slotDone(slot)) << "never queued";
        EXPECT_TRUE(out->queue(slot, samples.data(), 4096));
    }
    // "null" plays at once.
    for (int slot = 0; slot < 4; ++slot) EXPECT_TRUE(out->slotDone(slot));
    out->close();
    EXPECT_FALSE(out->isOpen());
    EXPECT_FALSE(out->queue(0, samples.data(), 4096));
    // It opens again after a close.
    ASSERT_TRUE(out->open(44100, 4096, 4, error)) << error;
    out->close();
}

TEST(AlsaAudioOutput, SamplesReachTheDeviceAsMono16BitInQueueOrder) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("played.raw").toStdString();
    {
        auto out = makeAlsaAudioOutput("file:FILE=" + path + ",FORMAT=raw");
        std::string error;
        ASSERT_TRUE(out->open(44100, 4096, 4, error)) << error;
        std::vector<int16_t> block(4096);
        for (int b = 0; b < 4; ++b) {
            for (int i = 0; i < 4096; ++i) block[i] = static_cast<int16_t>((b * 4096 + i) % 30000 - 15000);
            ASSERT_TRUE(out->queue(b, block.data(), 4096));
        }
        ASSERT_TRUE(out->slotDone(3));
        out->close();
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 4u * 4096 * 2);
    for (int n = 0; n < 4 * 4096; n += 997) {
        // Little-endian signed 16-bit, one channel.
        const int16_t got = static_cast<int16_t>(bytes[2 * n] | (bytes[2 * n + 1] << 8));
        EXPECT_EQ(got, n % 30000 - 15000) << "sample " << n;
    }
}
