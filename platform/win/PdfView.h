// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The PDF view as the window layer uses it. Qt PDF (with Qt Network and the
// libraries under them) lives in a module of its own, libmirtalwin_pdf.so,
// loaded the first time a PDF file is shown, so a start of the program does
// not load it.
#include <QString>

class QWidget;

namespace win::detail {

// One view of one document; it belongs to its widget (deleted with it, by its parent).
class PdfView {
public:
    virtual ~PdfView() = default;
    virtual QWidget* widget() = 0;
    // Shows the file's pages, fitted to the width, one under another, from the start of the
    // part its outline names so (any letter case; a level's name in a document that several
    // levels share), else from the first page; answers why it cannot (the file is missing, is
    // no PDF, is locked), empty when it can.
    virtual QString load(const QString& file, const QString& part) = 0;
    // The page in view, from 0, as the view is scrolled (tests: pages of one size).
    virtual int pageInView() const = 0;
};

// The module's entry, "mirtal_make_pdf_view": a new view in the parent.
using MakePdfViewFunction = PdfView* (*)(QWidget* parent);

// A new view, the module loaded on the first call; null when the module is missing.
PdfView* MakePdfView(QWidget* parent);

} // namespace win::detail
