// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/audio/ReadAhead.h"

#include "platform/audio/RealTime.h"
#include "platform/audio/SampleConvert.h"

#include <algorithm>
#include <cstring>

namespace audio {

// The rate, channel count and length are read through m_decoder, so it must stay the first of
// these members in the class: members are initialised in declaration order.
ReadAhead::ReadAhead(std::unique_ptr<Decoder> decoder, int bufferMs)
    : m_decoder(std::move(decoder)), m_rate(m_decoder->sampleRate()), m_channels(m_decoder->channels()),
      m_length(m_decoder->lengthFrames()), m_openEnded(m_decoder->lengthFrames() == Decoder::kOpenEnded),
      m_checkFinite(!m_decoder->finiteSamples())
{
    const size_t wanted = size_t(std::max(bufferMs, 1)) * size_t(m_rate) / 1000;
    // At least two chunks, because the worker decodes only into room for a whole one and read()
    // wakes it at half empty. 50 ms at 44100 Hz would be 2205 frames and becomes 4096.
    m_capacity = std::max(wanted, size_t(2 * kChunkFrames));
    sem_init(&m_wake, 0, 0);
}

ReadAhead::~ReadAhead()
{
    {
        std::lock_guard lock(m_ringMutex);
        m_stop = true;
    }
    // The stop flag is set first, so a sleeping worker finds it when it wakes. The semaphore goes
    // last, once no thread can still wait on it.
    wakeWorker();
    if (m_thread.joinable())
        m_thread.join();
    sem_destroy(&m_wake);
}

void ReadAhead::wakeWorker()
{
    // Only the first caller since the worker last woke posts, so the semaphore doesn't count up.
    // Callers change the shared state before calling this.
    if (!m_wakePending.exchange(true))
        sem_post(&m_wake);
}

int ReadAhead::decodeExact(float* out, int frames)
{
    const std::uint64_t length = m_length.load();
    if (!m_decoder || m_decodePos >= length || frames <= 0)
        return 0;
    // Cut at the length: with 10000 frames in all and 9000 decoded, a request for 2048 becomes
    // 1000.
    const int want = int(std::min<std::uint64_t>(std::uint64_t(frames), length - m_decodePos));
    int got = 0;
    while (!m_decoderDry && got < want) {
        float* const chunk = out + size_t(got) * size_t(m_channels);
        const int n = m_decoder->read(chunk, want - got);
        if (n <= 0)
            m_decoderDry = true;
        else if (m_checkFinite)
            silenceNonFinite(chunk, size_t(n) * size_t(m_channels));
        got += std::max(n, 0);
    }
    // The stopping point becomes the length, so later calls return 0 at the check above.
    if (got < want && m_openEnded) {
        m_decodePos += std::uint64_t(got);
        m_length = m_decodePos;
        return got;
    }
    // If the decoder gave 600 of 1000 wanted frames, 400 of silence follow and the position still
    // moves by 1000. m_decoderDry keeps the decoder from being asked again until a seek.
    if (got < want)
        std::fill(out + size_t(got) * size_t(m_channels), out + size_t(want) * size_t(m_channels), 0.0f);
    m_decodePos += std::uint64_t(want);
    return want;
}

int ReadAhead::readPassive(float* out, int frames)
{
    const size_t ch = size_t(m_channels);
    int got = 0;
    while (got < frames) {
        float* const to = out + size_t(got) * ch;
        if (m_chunkFill == 0) {
            // A decoder asked for a few frames at a time spends more on each
            // call (a read of the file each for libsndfile) than on the frames.
            // An open-ended source is asked for no more than is wanted.
            if (frames - got >= kChunkFrames || m_openEnded) {
                got += decodeExact(to, frames - got);
                break;
            }
            m_chunk.resize(size_t(kChunkFrames) * ch);
            const int n = decodeExact(m_chunk.data(), kChunkFrames);
            if (n <= 0)
                break;
            m_chunkHead = 0;
            m_chunkFill = size_t(n);
        }
        const size_t take = std::min(m_chunkFill, size_t(frames - got));
        std::memcpy(to, m_chunk.data() + m_chunkHead * ch, take * ch * sizeof(float));
        m_chunkHead += take;
        m_chunkFill -= take;
        got += int(take);
    }
    return got;
}

int ReadAhead::read(float* out, int frames)
{
    if (frames <= 0)
        return 0;
    if (!m_background.load()) {
        std::lock_guard decodeLock(m_decodeMutex);
        const int n = readPassive(out, frames);
        std::lock_guard lock(m_ringMutex);
        // Frames left in the chunk are decoded but not read: after a first read of 100 that
        // decoded 2048, this is 2048 - 1948 = 100.
        m_readPos = m_decodePos - m_chunkFill;
        return n;
    }
    std::unique_lock lock(m_ringMutex);
    const size_t n = std::min(m_fill, size_t(frames));
    const size_t ch = size_t(m_channels);
    // The copy may wrap: with 4096 slots, head 4000 and 200 frames, 96 come from the end and 104
    // from the start.
    const size_t first = std::min(n, m_capacity - m_head);
    std::memcpy(out, m_ring.data() + m_head * ch, first * ch * sizeof(float));
    std::memcpy(out + first * ch, m_ring.data(), (n - first) * ch * sizeof(float));
    m_head = (m_head + n) % m_capacity;
    m_fill -= n;
    m_readPos += n;
    // Woken once half the buffer has been taken, the worker fills it up in
    // one go: a wake per chunk cost more than decoding the chunk.
    const bool wake = m_capacity - m_fill >= std::max(size_t(kChunkFrames), m_capacity / 2);
    lock.unlock();
    if (wake)
        wakeWorker();
    return int(n);
}

bool ReadAhead::seek(std::uint64_t frame)
{
    if (frame > m_length.load())
        return false;
    std::lock_guard decodeLock(m_decodeMutex);
    // A seek to exactly the length needs nothing from the decoder, since no frame is decoded from
    // there.
    if (!m_decoder || (frame < m_length.load() && !m_decoder->seek(frame)))
        return false;
    m_decodePos = frame;
    m_decoderDry = false;
    m_chunkFill = 0;
    {
        std::lock_guard lock(m_ringMutex);
        m_head = 0;
        m_fill = 0;
        m_readPos = frame;
        m_producePos = frame;
        ++m_generation;
    }
    // The worker may be asleep over a full ring or at the end of the stream; both may have
    // changed.
    wakeWorker();
    return true;
}

std::uint64_t ReadAhead::position() const
{
    std::lock_guard lock(m_ringMutex);
    return m_readPos;
}

bool ReadAhead::ended() const
{
    std::lock_guard lock(m_ringMutex);
    // Counts frames handed out, not decoded, so what still waits in the ring delays the end.
    return m_readPos >= m_length;
}

void ReadAhead::startBackground()
{
    if (m_background.load())
        return;
    std::lock_guard decodeLock(m_decodeMutex);
    std::lock_guard lock(m_ringMutex);
    // Checked again under the locks, as another caller may have started the thread meanwhile.
    if (m_background.load() || !m_decoder)
        return;
    m_ring.assign(m_capacity * size_t(m_channels), 0.0f);
    // What a passive read decoded ahead is the first the ring hands out.
    const size_t ch = size_t(m_channels);
    // The leftover is at most one chunk and the ring holds at least two, so it fits from slot 0
    // without wrapping.
    if (m_chunkFill > 0)
        std::memcpy(m_ring.data(), m_chunk.data() + m_chunkHead * ch, m_chunkFill * ch * sizeof(float));
    m_head = 0;
    m_fill = m_chunkFill;
    m_producePos = m_decodePos;
    m_readPos = m_decodePos - m_chunkFill;
    m_chunkFill = 0;
    m_chunk = {};
    m_background = true;
    m_thread = std::thread([this] { workerLoop(); });
}

void ReadAhead::close()
{
    {
        std::lock_guard lock(m_ringMutex);
        m_stop = true;
    }
    // Joined with neither mutex held, since the worker may need both to finish its round. Only
    // then is the decoder destroyed.
    wakeWorker();
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard decodeLock(m_decodeMutex);
    m_decoder.reset();
    m_chunkFill = 0;
}

void ReadAhead::workerLoop()
{
    // Just above every ordinary thread and below the mixer: a busy machine
    // must not let the decoding fall behind what plays. It never spins: a
    // full buffer puts it to sleep.
    raiseThreadToRealTime(kWorkerPriority);
    std::vector<float> chunk(size_t(kChunkFrames) * size_t(m_channels));
    const size_t ch = size_t(m_channels);
    for (;;) {
        bool work = false;
        {
            std::lock_guard lock(m_ringMutex);
            if (m_stop)
                return;
            work = m_producePos < m_length && m_capacity - m_fill >= size_t(kChunkFrames);
        }
        if (!work) {
            // sem_wait also returns when a signal interrupts it, hence the loop.
            while (sem_wait(&m_wake) != 0) {
            }
            // Cleared before the state is looked at again: a wake that came too early to post is
            // covered by that look, a later one posts anew.
            m_wakePending.store(false);
            continue;
        }
        // Held until the chunk is in the ring, so a seek() waits for it and then empties the ring,
        // this chunk included.
        std::lock_guard decodeLock(m_decodeMutex);
        std::uint64_t generation = 0;
        {
            std::lock_guard lock(m_ringMutex);
            generation = m_generation;
            // A seek may have come between the two locks, so the first answer no longer counts.
            if (m_stop || m_producePos >= m_length || m_capacity - m_fill < size_t(kChunkFrames))
                continue;
        }
        // Decoding happens outside the ring lock: readers are never held up by it.
        const int n = decodeExact(chunk.data(), kChunkFrames);
        std::lock_guard lock(m_ringMutex);
        if (generation != m_generation || n <= 0)
            continue;
        // Readers only make room meanwhile, so the chunk still fits. With 4096 slots, head 1000
        // and fill 2000, the tail is 3000: of 2048 frames 1096 go there and 952 to the start.
        size_t tail = (m_head + m_fill) % m_capacity;
        const size_t first = std::min(size_t(n), m_capacity - tail);
        std::memcpy(m_ring.data() + tail * ch, chunk.data(), first * ch * sizeof(float));
        std::memcpy(m_ring.data(), chunk.data() + first * ch, (size_t(n) - first) * ch * sizeof(float));
        m_fill += size_t(n);
        m_producePos += std::uint64_t(n);
    }
}

} // namespace audio
