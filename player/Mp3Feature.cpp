// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The view's one function of its own, here beside the base it calls (the base
// includes the view, never the other way).
#include "player/Mp3Feature.h"

void CMp3PageView::Raise(Mp3Event event)
{
    for (CMp3Feature* f : Features())
        f->OnEvent(event);
}
