// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Tempo, pitch and rate over a decoding channel. Positions and length are
// the source's: source frames at the source's rate. Tempo and key go through
// the stretcher at the source's rate; at the source's own tempo and key the
// frames pass as they are, and a change either way cross-fades between the
// two paths, the direct one laid where it continues what was heard. The rate
// (an output at another rate than the file's, a changed speed) is changed
// after both by the rate converter, which rests at the source's own rate.
#include "platform/audio/Channel.h"
#include "platform/audio/RateConverter.h"
#include "platform/audio/Stretcher.h"

#include <vector>

namespace audio {

class TempoStream : public Channel, private RateConverter::Source {
public:
    TempoStream(std::shared_ptr<Channel> source, DWORD flags, bool freeSource, std::shared_ptr<Mixer> mixer);

    int rate() const override { return m_source->rate(); }
    int channels() const override { return m_source->channels(); }
    std::uint64_t lengthFrames() const override { return m_source->lengthFrames(); }
    DWORD channelType() const override { return BASS_CTYPE_STREAM_TEMPO; }
    int bitsPerSample() const override { return m_source->bitsPerSample(); }
    const char* fileName() const override { return m_source->fileName(); }
    void startReadAhead() override { m_source->startReadAhead(); }

    const std::shared_ptr<Channel>& source() const { return m_source; }
    bool freesSource() const { return m_freeSource; }
    // How much faster than the file it plays: tempo and rate together.
    float rateRatio() const;

protected:
    int render(float* out, int frames, double outRate) override;
    bool seekSource(std::uint64_t frame) override;
    double sourcePerOutput(double outRate) const override;
    void prepareToPlay() override { m_source->startReadAhead(); }
    void beforeOwnAttribute(DWORD attrib, float value) override;
    int setOwnAttribute(DWORD attrib, float value) override;
    int getOwnAttribute(DWORD attrib, float& value) override;

private:
    static constexpr int kFeedFrames = 128;
    // The cross-fade between the stretcher and the direct path, and how far from
    // the estimated source frame the direct path may be laid: the estimate is
    // exact to a frame, so the reach only finds the phase of the partials
    // heard. A wider reach found the waveform again a few periods away and
    // skipped tens of milliseconds of the song.
    static constexpr double kFadeSeconds = 0.012;
    static constexpr double kAlignSeconds = 0.004;
    // Source frames kept after they were read: what the stretcher holds
    // back and the alignment's reach.
    static constexpr double kHistorySeconds = 0.5;

    double tempoFactor() const;
    double tempoFreq() const;
    // Frames of the paths per output frame: the rate's part of the speed.
    double rateStep(double outRate) const;
    void applySettings();
    bool neutral() const;
    // The paths at the source's rate, pulled by the rate converter.
    int pull(float* out, int frames) override;
    bool ended() const override { return m_pathsDone; }
    // Source frames from m_readPos: first what the history holds past it,
    // then new ones from the source (kept in the history).
    int readFrames(float* out, int frames, bool keep);
    void remember(const float* frames, int n);
    bool inHistory(std::uint64_t from, std::uint64_t to) const;
    void copyHistory(float* out, std::uint64_t from, int frames) const;
    void keepOutput(const float* out, int frames);
    int renderStretch(float* out, int frames, double perOut);
    int renderDirect(float* out, int frames);
    int renderBlend(float* out, int frames, double perOut);
    // The source frame after the last frames heard, near `estimate`; -1 when not found.
    std::int64_t alignDirect(double estimate);
    void resetPaths(std::uint64_t frame);

    const std::shared_ptr<Channel> m_source;
    const bool m_freeSource;
    // Made when a change first needs it: at the song's own tempo, key and
    // rate it costs neither the time nor the memory.
    std::unique_ptr<Stretcher> m_stretch;
    std::atomic<bool> m_stretchMade{false};
    std::atomic<float> m_tempo{0.0f};     // percent
    std::atomic<float> m_pitch{0.0f};     // semitones
    std::atomic<float> m_tempoFreq{0.0f}; // Hz, 0 = the source's rate
    bool m_flushed = false;
    std::vector<float> m_feed;
    RateConverter m_converter;
    // The source frame of the paths' next frame, and whether they are used up.
    double m_pathPos = 0;
    bool m_pathsDone = false;

    // How far the cross-fade has gone: 0 all stretched, m_fadeFrames all direct.
    int m_fadeAt = 0;
    bool m_toDirect = false;       // where the cross-fade goes
    bool m_stretchIdle = true;     // the stretcher has been fed nothing since it was cleared
    bool m_alignFailed = false;    // no place for the direct path until the next change
    std::uint64_t m_readPos = 0;   // source frame the next readFrames gives
    std::uint64_t m_fedEnd = 0;    // source frame after the last one read from the source
    std::uint64_t m_directPos = 0; // source frame of the direct path's next frame
    int m_fadeFrames = 1;
    int m_alignFrames = 1;
    std::vector<float> m_history; // ring of the source frames before m_fedEnd
    size_t m_historyFrames = 0;
    size_t m_historyFill = 0;
    std::vector<float> m_heard; // ring of the last m_fadeFrames output frames
    size_t m_heardFill = 0;
    size_t m_heardNext = 0;
    // Scratch of the cross-fade and the alignment, sized once: the mixer's
    // thread allocates nothing.
    std::vector<float> m_blend;
    std::vector<float> m_alignHeard;
    std::vector<float> m_alignSource;
};

} // namespace audio
