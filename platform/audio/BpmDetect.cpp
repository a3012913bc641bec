// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/audio/BpmDetect.h"

#include "platform/audio/BpmDetector.h"
#include "platform/audio/Channel.h"
#include "platform/audio/Engine.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace audio {

namespace {

constexpr int kMinBpmRate = 8000;

} // namespace

float foldBpm(float bpm, DWORD minMaxBpm, DWORD flags)
{
    // Written as a negated comparison so that NaN is caught too. Infinity has to go as well:
    // halving it leaves it infinite, and the loop below would never end.
    if (!(bpm > 0) || !std::isfinite(bpm))
        return 0;
    double low = LOWORD(minMaxBpm);
    double high = HIWORD(minMaxBpm);
    // An unset, zero-based or inverted range replaces both limits together, so a low word of 0
    // also discards the high word given.
    if (minMaxBpm == 0 || low <= 0 || high <= low) {
        low = BASS_FX_BPM_DEFAULT_MIN;
        high = BASS_FX_BPM_DEFAULT_MAX;
    }
    double v = bpm;
    // With 100 to 200, a BPM of 70 becomes 140. A range narrower than an octave can be missed from
    // both sides: with 100 to 150, 80 doubles to 160, is halved back to 80 and ends as 0.
    if (flags & BASS_FX_BPM_MULT2) {
        while (v < low)
            v *= 2;
        while (v > high)
            v /= 2;
    }
    return v >= low && v <= high ? float(v) : 0.0f;
}

float detectBpm(Channel& channel, const BpmRequest& r, int& error)
{
    if (!channel.isDecoding()) {
        error = BASS_ERROR_DECODE;
        return 0;
    }
    // Comparisons with NaN are false, so finiteness is tested on its own. The conversions to frame
    // numbers below are undefined for NaN or infinity.
    if (!std::isfinite(r.startSec) || !std::isfinite(r.endSec) || r.startSec < 0 || r.endSec <= r.startSec) {
        error = BASS_ERROR_ILLPARAM;
        return 0;
    }
    const int rate = channel.rate();
    const int ch = channel.channels();
    const std::uint64_t length = channel.lengthFrames();
    const auto first = std::uint64_t(r.startSec * rate);
    // A stream that ends before the range starts has nothing to measure.
    if (first >= length) {
        error = BASS_ERROR_POSITION;
        return 0;
    }
    // An end past the stream is cut to its length, so a caller may pass a generous end to measure
    // the whole stream.
    const std::uint64_t last = std::min(length, std::uint64_t(r.endSec * rate));
    if (channel.setPosition(first) != BASS_OK) {
        error = BASS_ERROR_POSITION;
        return 0;
    }
    // Below 8 kHz too little of the beats' brightness is left to go by.
    if (rate < kMinBpmRate) {
        error = BASS_ERROR_FORMAT;
        return 0;
    }
    BpmDetector detect(ch, rate);
    constexpr int kChunk = 8192;
    std::vector<float> buffer(size_t(kChunk) * size_t(ch));
    std::uint64_t at = first;
    while (at < last) {
        // Looked at once per chunk, so a cancel waits for at most 8192 frames, about 0.19 s of
        // sound at 44.1 kHz. It reports BASS_OK with a BPM of 0.
        if (r.cancel && r.cancel->load()) {
            error = BASS_OK;
            return 0;
        }
        const int want = int(std::min<std::uint64_t>(kChunk, last - at));
        int got = 0;
        // A failed or empty read only ends the range early: the BPM is then taken from the frames
        // that did arrive.
        if (channel.getData(buffer.data(), want, got) != BASS_OK || got <= 0)
            break;
        detect.input(buffer.data(), got);
        at += std::uint64_t(got);
        // Called on the thread that runs the detection, so on the worker for a background job. The
        // division is never by zero, since inside the loop last is above first.
        if (r.progress)
            r.progress(channel.handle(), float(100.0 * double(at - first) / double(last - first)), r.user);
    }
    error = BASS_OK;
    return foldBpm(detect.bpm(), r.minMaxBpm, r.flags);
}

BpmJobs& BpmJobs::instance()
{
    static BpmJobs jobs;
    return jobs;
}

BpmJobs::~BpmJobs()
{
    // The jobs are gathered under the lock but joined without it: a worker needs m_mutex to
    // publish its result and could not end otherwise.
    std::vector<std::shared_ptr<Job>> all;
    {
        std::lock_guard lock(m_mutex);
        for (auto& [handle, job] : m_jobs)
            all.push_back(job);
        m_jobs.clear();
        all.insert(all.end(), m_forgotten.begin(), m_forgotten.end());
        m_forgotten.clear();
    }
    for (const auto& job : all) {
        job->cancel = true;
        if (job->thread.joinable())
            job->thread.join();
    }
}

void BpmJobs::start(DWORD handle, std::shared_ptr<Channel> channel, const BpmRequest& request)
{
    // Must come before the lock below, because reap() takes the same non-recursive mutex.
    reap();
    auto job = std::make_shared<Job>();
    BpmRequest r = request;
    // Points into the Job, which therefore has to outlive its thread; the job lists, or take(),
    // keep it until the join.
    r.cancel = &job->cancel;
    std::lock_guard lock(m_mutex);
    if (auto old = m_jobs.find(handle); old != m_jobs.end()) {
        old->second->cancel = true;
        // The replaced job is kept rather than dropped: destroying a std::thread that is still
        // joinable terminates the program.
        m_forgotten.push_back(old->second);
    }
    m_jobs[handle] = job;
    Job* const raw = job.get();
    // Started with m_mutex held, so the worker cannot report itself finished before job->thread is
    // assigned. The hook is copied here, on the calling thread.
    job->thread = std::thread([this, raw, channel = std::move(channel), r, hook = bpmDetectionHook()]() mutable {
        if (hook)
            hook();
        int error = BASS_OK;
        const float bpm = detectBpm(*channel, r, error);
        // The stream was handed over with the detection: it ends here.
        Engine::end(channel);
        // Released before finished is set, so whoever sees the job finished knows this thread no
        // longer holds the channel.
        channel.reset();
        std::lock_guard lock(m_mutex);
        raw->bpm = bpm;
        raw->error = error;
        raw->finished = true;
        m_finished.notify_all();
    });
}

bool BpmJobs::take(DWORD handle, float& bpm, int& error)
{
    std::shared_ptr<Job> job;
    {
        std::unique_lock lock(m_mutex);
        auto it = m_jobs.find(handle);
        if (it == m_jobs.end())
            return false;
        // Its own reference keeps the job alive while the wait lets go of the mutex, when cancel()
        // or start() may remove the map entry.
        job = it->second;
        m_finished.wait(lock, [&] { return job->finished; });
        bpm = job->bpm;
        error = job->error;
        m_jobs.erase(handle);
    }
    if (job->thread.joinable())
        job->thread.join();
    return true;
}

bool BpmJobs::finished(DWORD handle)
{
    std::lock_guard lock(m_mutex);
    auto it = m_jobs.find(handle);
    return it != m_jobs.end() && it->second->finished;
}

std::function<void()>& bpmDetectionHook()
{
    static std::function<void()> hook;
    return hook;
}

bool BpmJobs::cancel(DWORD handle)
{
    {
        std::lock_guard lock(m_mutex);
        auto it = m_jobs.find(handle);
        if (it == m_jobs.end())
            return false;
        it->second->cancel = true;
        // The worker may still be running, so it is set aside for a later reap() and cancel() does
        // not wait for it.
        m_forgotten.push_back(it->second);
        m_jobs.erase(it);
    }
    reap();
    return true;
}

void BpmJobs::reap()
{
    std::vector<std::shared_ptr<Job>> ended;
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_forgotten.begin(); it != m_forgotten.end();) {
            // Unfinished jobs stay for the next call, so the joins below wait only for threads
            // that have already published their result.
            if ((*it)->finished) {
                ended.push_back(*it);
                it = m_forgotten.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const auto& job : ended)
        if (job->thread.joinable())
            job->thread.join();
}

} // namespace audio
