// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The module that holds the PDF view (libmirtalwin_pdf.so, built apart from the
// window layer): a view over Qt PDF with the document it shows.
#include "platform/win/PdfView.h"

#include <QPdfBookmarkModel>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QScrollBar>
#include <algorithm>
#include <vector>

namespace {

class DocumentView : public QPdfView, public win::detail::PdfView {
public:
    explicit DocumentView(QWidget* parent) : QPdfView(parent), m_document(new QPdfDocument(this))
    {
        setDocument(m_document);
        setPageMode(QPdfView::PageMode::MultiPage);
        setZoomMode(QPdfView::ZoomMode::FitToWidth);
        // The reader scrolls: the view stays where the reader took it.
        connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] { m_openAt = -1; });
    }

    // The document goes first: closing, it tells the view, which must still be whole.
    ~DocumentView() override
    {
        setDocument(nullptr);
        delete m_document;
    }

    QWidget* widget() override { return this; }
    int pageInView() const override
    {
        const int pages = m_document->pageCount();
        const QScrollBar* bar = verticalScrollBar();
        const double height = bar->maximum() + bar->pageStep(); // the whole document's
        if (pages < 1 || height <= 0)
            return 0;
        // The page under a line at 0.4 of the view's height, as the view itself tells pages.
        return std::clamp(int((bar->value() + 0.4 * bar->pageStep()) / height * pages), 0, pages - 1);
    }
    QString load(const QString& file, const QString& part) override
    {
        m_openAt = -1;
        switch (m_document->load(file)) {
        case QPdfDocument::Error::None:
            m_openAt = pageOfPart(part);
            openAtPage();
            return {};
        case QPdfDocument::Error::FileNotFound: return "The file cannot be found or read.";
        case QPdfDocument::Error::InvalidFileFormat: return "The file is not a PDF document, or it is damaged.";
        case QPdfDocument::Error::IncorrectPassword: return "The document is locked with a password.";
        case QPdfDocument::Error::UnsupportedSecurityScheme:
            return "The document is locked in a way that cannot be opened.";
        default: return "The document could not be read.";
        }
    }

protected:
    // The pages are laid out anew for the new width (fitted to it), and first when the view
    // shows: the view moves back to the page it opened at, until the reader scrolls.
    void resizeEvent(QResizeEvent* e) override
    {
        QPdfView::resizeEvent(e);
        if (m_openAt >= 0)
            openAtPage();
    }
    void showEvent(QShowEvent* e) override
    {
        QPdfView::showEvent(e);
        if (m_openAt >= 0)
            openAtPage();
    }

private:
    int pageOfPart(const QString& part) const
    {
        const QString wanted = part.trimmed();
        if (wanted.isEmpty())
            return 0;
        QPdfBookmarkModel outline;
        outline.setDocument(m_document);
        std::vector<QModelIndex> entries = {QModelIndex()};
        while (!entries.empty()) {
            const QModelIndex parent = entries.back();
            entries.pop_back();
            for (int row = 0; row < outline.rowCount(parent); ++row) {
                const QModelIndex entry = outline.index(row, 0, parent);
                const QString title = entry.data(int(QPdfBookmarkModel::Role::Title)).toString().trimmed();
                if (title.compare(wanted, Qt::CaseInsensitive) == 0)
                    return std::clamp(entry.data(int(QPdfBookmarkModel::Role::Page)).toInt(), 0,
                                      m_document->pageCount() - 1);
                entries.push_back(entry);
            }
        }
        return 0;
    }

    // The view scrolls to a page when its navigator's page changes: a page that is already
    // the navigator's is left and taken again, so the view moves to its top.
    void openAtPage()
    {
        QPdfPageNavigator* navigator = pageNavigator();
        if (navigator->currentPage() == m_openAt) {
            if (m_document->pageCount() < 2) {
                verticalScrollBar()->setValue(0);
                return;
            }
            navigator->jump(m_openAt == 0 ? 1 : 0, {}, 0);
        }
        navigator->jump(m_openAt, {}, 0);
    }

    QPdfDocument* m_document;
    int m_openAt = -1; // the page the view keeps in view while laid out anew, -1: none
};

} // namespace

extern "C" __attribute__((visibility("default"))) win::detail::PdfView* mirtal_make_pdf_view(QWidget* parent)
{
    return new DocumentView(parent);
}
