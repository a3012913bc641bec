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
    void load(const QString& file) override { m_document->load(file); }

private:
    QPdfDocument* m_document;
};

} // namespace

extern "C" __attribute__((visibility("default"))) win::detail::PdfView* mirtal_make_pdf_view(QWidget* parent)
{
    return new DocumentView(parent);
}
