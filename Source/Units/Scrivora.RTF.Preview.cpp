/*
 * Shows RTF source as a read-only, selectable page with fixed inner margins and white paper.
 * SetSource parses the bytes with TRTFReader into the document only when they differ from the last
 * source, and keeps the vertical scroll position across reloads; PlainText reads the filled
 * document back as text.
 */
#include "Scrivora.RTF.Preview.h"

#include "Scrivora.RTFReader.h"

#include <QScrollBar>
#include <QTextDocument>
#include <QTextFrame>

namespace
{

// The margins live on the root frame's format, and SetSource calls this again after every fill.
void RTFSetInnerMargins(QTextDocument* ADocument)
{
  QTextFrameFormat LFormat = ADocument->rootFrame()->frameFormat();
  LFormat.setLeftMargin(TRTFPreviewViewer::CInnerMargin);
  LFormat.setRightMargin(TRTFPreviewViewer::CInnerMargin);
  ADocument->rootFrame()->setFrameFormat(LFormat);
}

} // namespace

TRTFPreviewViewer::TRTFPreviewViewer(QWidget* AParent) : QTextEdit(AParent)
{
  setReadOnly(true);
  setUndoRedoEnabled(false);
  setFrameShape(QFrame::NoFrame);
  setLineWrapMode(QTextEdit::WidgetWidth);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // Rich text picks its colours for paper: on a dark theme's background its
  // black text would vanish, so the page is white with black text.
  QPalette LPalette = palette();
  LPalette.setColor(QPalette::Base, Qt::white);
  LPalette.setColor(QPalette::Text, Qt::black);
  setPalette(LPalette);
  RTFSetInnerMargins(document());
}

bool TRTFPreviewViewer::SetSource(const QByteArray& ASource, const TVellocEncoding* APlainEncoding)
{
  // An identical source is skipped and returns false; the first call always loads, even empty
  // bytes, since FHasSource is still unset.
  if (FHasSource && ASource == FSource)
    return false;
  // Saved before the fill and restored afterwards, so a reload keeps the reader's place.
  const int LVertical = verticalScrollBar()->value();
  TRTFReader::Fill(TRTFReader::Read(ASource, APlainEncoding), *document());
  RTFSetInnerMargins(document());
  FSource = ASource;
  FHasSource = true;
  ++FLoads;
  verticalScrollBar()->setValue(LVertical);
  return true;
}

QString TRTFPreviewViewer::PlainText() const
{
  return document()->toPlainText();
}
