// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The module that holds the PDF view (libmirtalwin_pdf.so, built apart from the
// window layer): a view over Qt PDF with the document it shows.
#include "platform/win/PdfView.h"

#include <QPdfDocument>
#include <QPdfView>

namespace {

class DocumentView : public QPdfView, public win::detail::PdfView {
public:
    explicit DocumentView(QWidget* parent) : QPdfView(parent), m_document(new QPdfDocument(this))
    {
        setDocument(m_document);
        setPageMode(QPdfView::PageMode::MultiPage);
        setZoomMode(QPdfView::ZoomMode::FitToWidth);
    }

    // The document goes first: closing, it tells the view, which must still be whole.
    ~DocumentView() override
    {
        setDocument(nullptr);
        delete m_document;
    }

    QWidget* widget() override { return this; }
    QString load(const QString& file) override
    {
        switch (m_document->load(file)) {
        case QPdfDocument::Error::None: return {};
        case QPdfDocument::Error::FileNotFound: return "The file cannot be found or read.";
        case QPdfDocument::Error::InvalidFileFormat: return "The file is not a PDF document, or it is damaged.";
        case QPdfDocument::Error::IncorrectPassword: return "The document is locked with a password.";
        case QPdfDocument::Error::UnsupportedSecurityScheme:
            return "The document is locked in a way that cannot be opened.";
        default: return "The document could not be read.";
        }
    }

private:
    QPdfDocument* m_document;
};

} // namespace

extern "C" __attribute__((visibility("default"))) win::detail::PdfView* mirtal_make_pdf_view(QWidget* parent)
{
    return new DocumentView(parent);
}
