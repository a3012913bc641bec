// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// A feature of the music page: an object with the controls it answers for and
// the state it changes (transport, tempo, lyrics, markers, queue, ...). The
// page keeps a list of them and tells each what happens, alike: its controls'
// commands, the data exchange, the timer ticks, the page's start, a settings
// reload, a song opened and freed, and the events one feature raises for the
// others. A feature sees the page only through the view (Mp3PageView.h) and
// other features only through their public functions.
#include "platform/win/DataExchange.h"
#include "player/Mp3PageView.h"

class CMp3Feature {
public:
    explicit CMp3Feature(CMp3PageView& view) : m_view(view) {}
    virtual ~CMp3Feature() = default;
    CMp3Feature(const CMp3Feature&) = delete;
    CMp3Feature& operator=(const CMp3Feature&) = delete;

    // ---- what the page tells every feature
    // The controls of the feature and their values.
    virtual void DataExchange(CDataExchange*) {}
    // A command or notification of one of the feature's controls: true when taken.
    virtual bool OnCommand(UINT /*id*/, UINT /*code*/) { return false; }
    virtual bool OnNotify(UINT /*id*/, UINT /*code*/, LRESULT* /*result*/) { return false; }
    // A tick of one of the page's timers (already known to be armed): true when it was this feature's.
    virtual bool OnTick(UINT_PTR /*timer*/) { return false; }
    // The page's controls exist and its settings are read: the feature shows its start state.
    virtual void PageStarted() {}
    // The settings were read again (Options closed).
    virtual void SettingsReloaded() {}
    // The song on stage was freed; SongLoaded follows when the next one has opened.
    virtual void SongFreed() {}
    virtual void SongLoaded() {}
    // The page's colour for the feature's labels and toggles.
    virtual void TakePageColour(COLORREF /*colour*/) {}
    // What another feature raised (CMp3PageView::Raise).
    virtual void OnEvent(Mp3Event /*event*/) {}

protected:
    CMp3PageView& m_view;
};
