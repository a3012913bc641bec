// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "common/TestSupport.h"

#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace testsupport {

namespace {

// Where test folders go: the folder MIRTAL_TEST_ROOT names (a file system of its own to run the
// tests on), else memory (/dev/shm) when the system has it, as the tests sync their databases
// often and need no durability; else the temporary folder.
fs::path testRoot()
{
    // Evaluated once, on the first call, so every TempDir of a process lands under the same root
    // and a later change of MIRTAL_TEST_ROOT has no effect.
    static const fs::path root = [] {
        std::error_code ec;
        // Asking with an error code turns a missing folder into false, so the search moves to the
        // next choice instead of throwing.
        if (const char* chosen = std::getenv("MIRTAL_TEST_ROOT"); chosen && fs::is_directory(chosen, ec))
            return fs::path(chosen);
        if (fs::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0)
            return fs::path("/dev/shm");
        return fs::temp_directory_path();
    }();
    return root;
}

} // namespace

TempDir::TempDir()
{
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path p = testRoot() / ("mirtal-test-" + std::to_string(rd()));
        std::error_code ec;
        // create_directory returns false for a folder that already exists, so a name taken by
        // another test program is not shared; the loop draws another number.
        if (fs::create_directory(p, ec)) {
            m_path = p;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir()
{
    // The error code keeps remove_all from throwing out of a destructor.
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

// The old folder is read before the change; if the change throws, the destructor does not run and
// the current directory is as it was.
ScopedCwd::ScopedCwd(const fs::path& dir) : m_old(fs::current_path()) { fs::current_path(dir); }

ScopedCwd::~ScopedCwd()
{
    std::error_code ec;
    fs::current_path(m_old, ec);
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error("cannot write " + path);
    out << bytes;
}

// A file that cannot be opened reads as an empty string.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

namespace {
// Low byte first, whatever the machine's byte order: 0x1234 becomes 34 12.
void put16(std::string& s, uint16_t v)
{
    s.push_back(char(v & 0xff));
    s.push_back(char(v >> 8));
}
void put32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s.push_back(char((v >> (8 * i)) & 0xff));
}
} // namespace

void writeWav(const std::string& path, const std::vector<int16_t>& samples, int sampleRate, int channels)
{
    const auto dataBytes = uint32_t(samples.size() * 2);
    std::string s;
    s += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 44 bytes of header less 8, plus the samples.
    put32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1);
    put16(s, uint16_t(channels));
    put32(s, uint32_t(sampleRate));
    // Bytes per second: 44100 Hz in stereo gives 44100 * 2 * 2 = 176400, with 4 bytes per frame
    // below.
    put32(s, uint32_t(sampleRate * channels * 2));
    put16(s, uint16_t(channels * 2));
    put16(s, 16);
    s += "data";
    put32(s, dataBytes);
    s.reserve(s.size() + dataBytes);
    for (int16_t v : samples)
        put16(s, uint16_t(v));
    writeFile(path, s);
}

void writeSineWav(const std::string& path, double seconds, int sampleRate, int channels, double frequency)
{
    const auto frames = size_t(seconds * sampleRate);
    std::vector<int16_t> samples;
    samples.reserve(frames * size_t(channels));
    for (size_t i = 0; i < frames; ++i) {
        // Half of full scale, so the largest sample is lround(0.5 * 32767) = 16384.
        const double v = std::sin(2.0 * M_PI * frequency * double(i) / sampleRate) * 0.5;
        samples.insert(samples.end(), size_t(channels), int16_t(std::lround(v * 32767.0)));
    }
    writeWav(path, samples, sampleRate, channels);
}

} // namespace testsupport
