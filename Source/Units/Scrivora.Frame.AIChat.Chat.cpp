/*
 * Runs one chat view: a read-only HTML page of messages above a query box that grows with its
 * text, with a send button beside it. A sent question goes into the token buffer and onto the
 * page. It is then turned into a request body for a chat client, and that request's Finished
 * signal adds the answer or an error and enables the box again. On every message the page is
 * rebuilt whole from a styled header and the table rows gathered so far. Its icons are drawn from
 * inline SVG when the viewer asks for them, and each message gets a position anchor that Find can
 * scroll to.
 */
#include "Scrivora.Frame.AIChat.Chat.h"

#include "LinkOpener.h"
#include "RaRuraru.Utils.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Options.Container.h"
#include "SecretStore.h"
#include "Skin.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>
#include <limits>

namespace FrameAIChatChat
{

// Position marker prefix: AddMessageRow names each row's anchor with it plus the message position,
// Find accepts it plus digits plus CDocPosEnd, and CopyToClipboard strips that full form from
// copied text.
const QString CDocPos = QStringLiteral("AIChatDocPos=");
const QString CDocPosEnd = QStringLiteral("#!;");

// Returns "#RRGGBB" in upper case after resolving AColor through ColorToRGB; for example RGB(0x34,
// 0x35, 0x41) gives "#343541", and each channel is padded to two hex digits, so 0x05 becomes "05".
QString ColorToHtml(TColor AColor)
{
  const TColor LColor = ColorToRGB(AColor);
  return QStringLiteral("#%1%2%3")
      .arg(GetRValue(LColor), 2, 16, QLatin1Char('0'))
      .arg(GetGValue(LColor), 2, 16, QLatin1Char('0'))
      .arg(GetBValue(LColor), 2, 16, QLatin1Char('0'))
      .toUpper();
}

// Page colour used when no skin is active; the fixed body style in CreatePageHeader repeats it as
// #343541.
constexpr TColor CPageColor = RGB(0x34, 0x35, 0x41);

// Page background for the viewer, its body style and the icon images, so drawn icons blend with
// the page under either skin state.
TColor PageBackground()
{
  const TSkinManager& LSkin = DefaultSkinManager();
  return LSkin.Active() ? LSkin.SectionColor(QStringLiteral("FORM")) : CPageColor;
}

// The icons of the page and of the send button, drawn in white (the error
// sign in red).
const char* const CIcons[] = {
    // 0 Logo
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 48 48"><g fill="none" stroke="#fff" stroke-width="2.5">)"
    R"(<circle cx="24" cy="24" r="20"/><path d="M14 20h20M14 28h12"/><circle cx="34" cy="30" r="3" fill="#fff"/>)"
    R"(</g></svg>)",
    // 1 User
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32"><g fill="#fff">)"
    R"(<circle cx="16" cy="11" r="6"/><path d="M4 29c0-7 5-11 12-11s12 4 12 11z"/></g></svg>)",
    // 2 AIChat
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32"><g fill="none" stroke="#fff" stroke-width="2">)"
    R"(<rect x="5" y="8" width="22" height="17" rx="4"/><path d="M16 3v5M11 15v2M21 15v2M12 21h8"/></g></svg>)",
    // 3 Error
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><g fill="none" stroke="#e33" stroke-width="2.2">)"
    R"(<circle cx="12" cy="12" r="9"/><path d="M12 7v6M12 16v1.5"/></g></svg>)",
    // 4 system
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><g fill="none" stroke="#fff" stroke-width="2">)"
    R"(<circle cx="12" cy="12" r="3.5"/><path d="M12 2v4M12 18v4M2 12h4M18 12h4M5 5l3 3M16 16l3 3M5 19l3-3M16 8l3-3"/>)"
    R"(</g></svg>)",
};

const char* const CSendIcon =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 34 34"><g fill="none" stroke="#fff" stroke-width="3" )"
    R"(stroke-linecap="round" stroke-linejoin="round"><path d="M17 27V8M9 15l8-8 8 8"/></g></svg>)";

// Draws the SVG scaled into ARect over whatever AImage already holds; the painter ends when the
// function returns, before the image is used.
void RenderIcon(QImage& AImage, const char* ASvg, const QRectF& ARect)
{
  QSvgRenderer LRenderer{QByteArray(ASvg)};
  QPainter LPainter(&AImage);
  LPainter.setRenderHint(QPainter::Antialiasing);
  LRenderer.render(&LPainter, ARect);
}

// Drawn once on a transparent 34x34 image, matching the fixed 34x34 size of the send button.
QIcon SendIcon()
{
  QImage LImage(34, 34, QImage::Format_ARGB32_Premultiplied);
  LImage.fill(Qt::transparent);
  RenderIcon(LImage, CSendIcon, QRectF(0, 0, 34, 34));
  return QIcon(QPixmap::fromImage(LImage));
}

// Each marker in turn becomes the opening or the closing tag.
QString AlternateTags(const QString& AText, const QString& AMarker, const QString& AOpen, const QString& AClose)
{
  // Reserves about an eighth extra, since each replaced marker usually grows into a longer tag.
  QString LResult;
  LResult.reserve(AText.size() + AText.size() / 8);
  bool LOpen = true;
  qsizetype LFrom = 0;
  // Markers are found left to right without overlap; for "a`b`c" with "`" the result is
  // "a<span>b</span>c", and an odd number of markers leaves the last tag an opening one.
  for (qsizetype LAt = AText.indexOf(AMarker); LAt >= 0; LAt = AText.indexOf(AMarker, LFrom))
  {
    LResult += QStringView(AText).mid(LFrom, LAt - LFrom);
    LResult += LOpen ? AOpen : AClose;
    LOpen = !LOpen;
    LFrom = LAt + AMarker.size();
  }
  LResult += QStringView(AText).mid(LFrom);
  return LResult;
}

// Turns "\r\n" into "\n" first, so that a Windows line break does not become two empty lines when
// the lone "\r" pass runs.
QStringList SplitLines(const QString& AText)
{
  QString LText = AText;
  LText.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  LText.replace(u'\r', u'\n');
  return LText.split(u'\n');
}

// Lines of the page and of converted messages are joined with CRLF; AddMessageRow relies on this
// when it removes "<pre>\r\n".
const QString CCrLf = QStringLiteral("\r\n");

const char* const CPageHeader[] = {
    "<html>",
    "<style>",
    "body {",
    "  font-family: Segoe UI, Tahoma, Helvetica, sans-serif;",
    "}",
    ".div-table {",
    "  display: table;",
    "  width: 100%;",
    "  border: 0px;",
    "  border-spacing: 5px;",
    "}",
    ".div-table-welcome {",
    "  display: table;",
    "  width: 100%;",
    "  height: 100%;",
    "  border: 0px;",
    "  border-spacing: 5px;",
    "}",
    ".div-table-welcome {",
    "  float: middle;",
    "  text-align: center;",
    "  display: table-column;",
    "}",
    ".chat-icon {",
    "  margin-top: 4px;",
    "}",
    "pre {",
    "  font-family: Consolas, Courier, Courier New, Lucida Console;",
    "  color: #fff;",
    "  background-color: #000;",
    "  padding-left: 8px;",
    "  padding-right: 8px;",
    "  padding-top: 4px;",
    "  padding-bottom: 4px;",
    "  margin-top: 5px;",
    "  margin-bottom: 5px;",
    "}",
    "span {",
    "  font-family: Consolas, Courier, Courier New, Lucida Console;",
    "}",
    ".div-table-row {",
    "  display: table-row;",
    "  width: auto;",
    "  clear: both;",
    "}",
    ".div-table-col1 {",
    "  float: left;",
    "  vertical-align: top;",
    "  display: table-column;",
    "  width: /*Width*/px;",
    "}",
    ".div-table-col2 {",
    "  float: left;",
    "  display: table-column;",
    "  width: auto;",
    "}",
    ".div-table-col2-user {",
    "  float: right;",
    "  display: table-column;",
    "  width: auto;",
    "  max-width: 70%;",
    "  background-color: /*Color*/;",
    "  padding-left: 16px;",
    "  padding-right: 16px;",
    "  padding-top: 8px;",
    "  padding-bottom: 8px;",
    "}",
    "</style>",
};

} // namespace FrameAIChatChat
using namespace FrameAIChatChat;

QString AIChatMessageToHtml(const QString& AText)
{
  // Escaped before anything else: an answer's markup is text, never a live
  // link or a remote picture, and code like "#include <stdio.h>" stays.
  QStringList LLines = SplitLines(AText.toHtmlEscaped());
  // Code fences.
  bool LInFence = false;
  // A fence line is replaced whole, so anything written after the backticks on that line, such as
  // a language name, is not shown; fences alternate between opening and closing.
  for (QString& LLine : LLines)
    if (LLine.contains(QLatin1String("```")))
    {
      LLine = LInFence ? QStringLiteral("</pre>") : QStringLiteral("<pre>");
      LInFence = !LInFence;
    }
  // Joined again because inline code and bold markers may span lines, so AlternateTags sees the
  // whole text.
  QString LText = LLines.join(CCrLf);
  // Inline code, then bold.
  LText = AlternateTags(LText, QStringLiteral("`"), QStringLiteral("<span>"), QStringLiteral("</span>"));
  // A pair of backticks with nothing between them would leave an empty span; it is removed.
  LText.remove(QLatin1String("<span></span>"));
  LText = AlternateTags(LText, QStringLiteral("**"), QStringLiteral("<b>"), QStringLiteral("</b>"));
  // Split again so that headings and breaks work per line on the tagged text; "### Title" becomes
  // "<b> Title</b>", with only the three hashes removed.
  LLines = SplitLines(LText);
  // Headings.
  for (QString& LLine : LLines)
    if (LLine.startsWith(QLatin1String("###")))
      LLine = QStringLiteral("<b>") + LLine.mid(3) + QStringLiteral("</b>");
  // Line breaks, except in code and next to it.
  bool LInPre = false;
  // Lines from an opening "<pre>" line through its closing "</pre>" line get no break, and neither
  // does a line just before or just after a code block, since the block's margins already separate
  // them. For "Hi", "<pre>", "x", "</pre>", "Bye", no line gets a break.
  for (qsizetype LIndex = 0; LIndex < LLines.size(); ++LIndex)
  {
    QString& LLine = LLines[LIndex];
    if (LInPre)
    {
      if (LLine.contains(QLatin1String("</pre>")))
        LInPre = false;
      continue;
    }
    if (LLine.contains(QLatin1String("<pre>")))
    {
      // A line holding both tags opens and closes a block on the same line, so the lines after it
      // are not treated as code.
      LInPre = !LLine.contains(QLatin1String("</pre>"));
      continue;
    }
    const bool LBeforeCode = LIndex + 1 < LLines.size() && LLines[LIndex + 1].contains(QLatin1String("<pre>"));
    const bool LAfterCode = LIndex > 0 && LLines[LIndex - 1].contains(QLatin1String("</pre>"));
    if (!LBeforeCode && !LAfterCode)
      LLine += QStringLiteral("<br>");
  }
  return LLines.join(CCrLf);
}

TAIChatHtmlViewer::TAIChatHtmlViewer(QWidget* AParent, TImageRequest AImageRequest)
    : QTextBrowser(AParent), FImageRequest(std::move(AImageRequest))
{
}

// Only image requests are answered, and only through the callback; an empty image, a missing
// callback or any other resource type gives an empty QVariant, so nothing is shown for it.
QVariant TAIChatHtmlViewer::loadResource(int AType, const QUrl& AName)
{
  // Never the base class: it would read local files and follow any address.
  if (AType == QTextDocument::ImageResource && FImageRequest)
  {
    const QImage LImage = FImageRequest(AName.toString());
    if (!LImage.isNull())
      return LImage;
  }
  return QVariant();
}

// The frame's own background uses the fixed page colour, while the viewer's Base colour follows
// the skin through PageBackground.
TAIChatChatFrame::TAIChatChatFrame(QWidget* AOwner) : TFrame(AOwner)
{
  setObjectName(QStringLiteral("AIChatChatFrame"));
  setAutoFillBackground(true);
  QPalette LPalette = palette();
  LPalette.setColor(QPalette::Window, ColorToQColor(CPageColor));
  setPalette(LPalette);

  ActionSend = new QAction(this);
  ActionSend->setObjectName(QStringLiteral("ActionSend"));
  ActionSend->setText(QStringLiteral("Send"));
  // The send button and the Enter key in the query box both reach ActionSendExecute through this
  // action.
  connect(ActionSend, &QAction::triggered, this, [this] { ActionSendExecute(); });

  FHTMLViewer = new TAIChatHtmlViewer(this, [this](const QString& AName) { return HtmlViewerImageRequest(AName); });
  FHTMLViewer->setObjectName(QStringLiteral("HTMLViewer"));
  FHTMLViewer->setFrameShape(QFrame::NoFrame);
  FHTMLViewer->setOpenLinks(false);
  FHTMLViewer->setOpenExternalLinks(false);
  FHTMLViewer->setContextMenuPolicy(Qt::NoContextMenu);
  FHTMLViewer->document()->setDocumentMargin(0);
  // The filter sends Copy key presses in the viewer to CopyToClipboard, which removes icon
  // characters and markers.
  FHTMLViewer->installEventFilter(this);
  QPalette LViewerPalette = FHTMLViewer->palette();
  LViewerPalette.setColor(QPalette::Base, ColorToQColor(PageBackground()));
  LViewerPalette.setColor(QPalette::Text, Qt::white);
  FHTMLViewer->setPalette(LViewerPalette);
  // Links come only from what a message held; they open as the links of
  // documents do.
  connect(FHTMLViewer, &QTextBrowser::anchorClicked, this, [](const QUrl& AUrl) { OpenWebLink(AUrl.toString()); });

  PanelSend = new QFrame(this);
  PanelSend->setObjectName(QStringLiteral("PanelSend"));
  PanelMemo = new QFrame(PanelSend);
  PanelMemo->setObjectName(QStringLiteral("PanelMemo"));
  PanelMemo->setAutoFillBackground(true);
  PanelMemoQuery = new QFrame(PanelMemo);
  PanelMemoQuery->setObjectName(QStringLiteral("PanelMemoQuery"));
  MemoQuery = new QPlainTextEdit(PanelMemoQuery);
  MemoQuery->setObjectName(QStringLiteral("MemoQuery"));
  MemoQuery->setFrameShape(QFrame::NoFrame);
  MemoQuery->setContextMenuPolicy(Qt::NoContextMenu);
  MemoQuery->setTabChangesFocus(true);
  MemoQuery->document()->setDocumentMargin(0);
  MemoQuery->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Enter, Ctrl+Enter and key releases in the query box are handled in eventFilter before the
  // editor sees them.
  MemoQuery->installEventFilter(this);
  connect(MemoQuery, &QPlainTextEdit::textChanged, this, [this] { UpdateQueryHeight(); });
  SVGIconImageSend = new QToolButton(PanelMemo);
  SVGIconImageSend->setObjectName(QStringLiteral("SVGIconImageSend"));
  SVGIconImageSend->setAutoRaise(true);
  SVGIconImageSend->setIcon(SendIcon());
  SVGIconImageSend->setIconSize(QSize(34, 34));
  SVGIconImageSend->setFixedSize(34, 34);
  SVGIconImageSend->setFocusPolicy(Qt::NoFocus);
  // The button never takes focus, so clicking it leaves the caret in the query box.
  connect(SVGIconImageSend, &QToolButton::clicked, ActionSend, &QAction::trigger);

  const TSkinManager& LSkin = DefaultSkinManager();
  QPalette LMemoPalette = PanelMemo->palette();
  // Default edit colour when no skin is active; CreatePageHeader uses the same value for the user
  // bubble so that the bubble matches the query box.
  const TColor LEditColor = LSkin.Active() ? LSkin.EditColor() : RGB(0x40, 0x41, 0x4f);
  LMemoPalette.setColor(QPalette::Window, ColorToQColor(LEditColor));
  LMemoPalette.setColor(QPalette::Base, ColorToQColor(LEditColor));
  // Light grey text on a dark edit colour, black on a light one.
  LMemoPalette.setColor(QPalette::Text, IsDarkColor(LEditColor) ? QColor(0xC2, 0xC4, 0xD0) : QColor(Qt::black));
  LMemoPalette.setColor(QPalette::PlaceholderText, Qt::gray);
  PanelMemo->setPalette(LMemoPalette);
  MemoQuery->setPalette(LMemoPalette);

  auto* LQueryLayout = new QVBoxLayout(PanelMemoQuery);
  LQueryLayout->setContentsMargins(8, 6, 8, 6);
  LQueryLayout->addWidget(MemoQuery);
  auto* LMemoLayout = new QHBoxLayout(PanelMemo);
  LMemoLayout->setContentsMargins(0, 0, 0, 0);
  LMemoLayout->setSpacing(6);
  LMemoLayout->addWidget(PanelMemoQuery, 1);
  LMemoLayout->addWidget(SVGIconImageSend, 0, Qt::AlignBottom);
  auto* LSendLayout = new QVBoxLayout(PanelSend);
  LSendLayout->setContentsMargins(36, 10, 36, 18);
  LSendLayout->addWidget(PanelMemo);
  auto* LLayout = new QVBoxLayout(this);
  LLayout->setContentsMargins(0, 0, 0, 0);
  LLayout->setSpacing(0);
  LLayout->addWidget(FHTMLViewer, 1);
  LLayout->addWidget(PanelSend);
  // 62 scaled pixels is what UpdateQueryHeight gives for one line: 44 + 18 * 1.
  PanelSend->setFixedHeight(LSkin.ScaleInt(62));

  TranslateForm(this);

  FTextHint = LanguageDataModule().GetConstant(QStringLiteral("AIChatMessage"));
  MemoQuery->setPlaceholderText(FTextHint);

  const TOptionsContainer& LOptions = OptionsContainer();
  // The buffer keeps the conversation sent with each request; with auto trim on, it is held within
  // the model's token limits set here.
  FBuffer.SetMaxTokensForQuery(LOptions.AIChatMaxTokensForQuery());
  FBuffer.SetMaxTokensOfModel(LOptions.AIChatMaxTokensOfModel());
  FBuffer.SetAutoTrim(true);
  // A new identifier for each frame; it goes into every request body until SetChatGUID replaces
  // it.
  FChatGUID = QUuid::createUuid().toString(QUuid::WithBraces);

  // The header must exist before Clear, whose UpdateHtmlViewer starts the page with it; SetTyping
  // needs the action, box and button created above.
  CreatePageHeader();
  SetTyping(false);
  Clear();
}

TAIChatChatFrame::~TAIChatChatFrame()
{
  // A running request is a child: freeing it aborts the reply before
  // anything of it could reach this view.
  delete FRequest;
}

// Rebuilds the header from the current skin: the icon column width and the user bubble colour are
// filled in, and the body's text and background colours follow the skin or fall back to white on
// #343541.
void TAIChatChatFrame::CreatePageHeader()
{
  const TSkinManager& LSkin = DefaultSkinManager();
  const TColor LEditColor = LSkin.Active() ? LSkin.EditColor() : RGB(0x40, 0x41, 0x4f);
  const QString LWidth = QString::number(LSkin.ScaleInt(32));
  const QString LColor = ColorToHtml(LEditColor);
  FContentHeader.clear();
  for (const char* LLine : CPageHeader)
    FContentHeader.append(QString::fromLatin1(LLine)
                              .replace(QLatin1String("/*Width*/"), LWidth)
                              .replace(QLatin1String("/*Color*/"), LColor));
  if (LSkin.Active())
    FContentHeader.append(
        QStringLiteral("<body style=\"color: %1; background-color: %2\">")
            .arg(IsDarkColor(LSkin.EditColor()) ? QStringLiteral("#C2C4D0") : ColorToHtml(LSkin.EditFontColor()),
                 ColorToHtml(PageBackground())));
  else
    FContentHeader.append(QStringLiteral("<body style=\"color: #fff; background-color: #343541\">"));
}

// The message's position is FMessageCount before the increment, so messages are numbered 0, 1, 2
// and so on, error rows included; the anchor, the row and the FAddMessage callback all share that
// number.
void TAIChatChatFrame::NewMessage(const QString& AText, TMessageKind AKind, bool AUpdateHtmlViewer)
{
  // Error rows are shown but never sent back as if the assistant had said them.
  if (AKind != TMessageKind::mkError)
    FBuffer.Add(AKind == TMessageKind::mkUser ? QStringLiteral("user") : QStringLiteral("assistant"), AText,
                QUuid::createUuid().toString(QUuid::WithBraces));
  AddMessageRow(AText, AKind, FMessageCount);
  if (AUpdateHtmlViewer)
  {
    UpdateHtmlViewer(false);
    // The viewer is scrolled to the end after the page is reloaded, so the newest message is
    // shown.
    FHTMLViewer->verticalScrollBar()->setValue(FHTMLViewer->verticalScrollBar()->maximum());
  }
  if (FAddMessage)
    FAddMessage(AText.trimmed(), AKind, FMessageCount);
  ++FMessageCount;
}

// Appends one table row to FContent: an icon cell (empty for the user), then an anchor and the
// converted text, with user text in the right-floating bubble. FRows keeps the row's own lines,
// those from LFirst on.
void TAIChatChatFrame::AddMessageRow(const QString& AText, TMessageKind AKind, int32_t APosition)
{
  // The viewer would show the break after "<pre>" as an empty first line.
  const QString LConverted = AIChatMessageToHtml(AText).replace(QStringLiteral("<pre>\r\n"), QStringLiteral("<pre>"));
  const qsizetype LFirst = FContent.size();
  FContent.append(QStringLiteral("   <tr class=\"div-table-row\">"));
  // Matches the .div-table-col1 width that CreatePageHeader put into the header.
  FContent.append(QStringLiteral("      <td class=\"div-table-col1\" width=\"%1\" valign=\"top\">")
                      .arg(DefaultSkinManager().ScaleInt(32)));
  switch (AKind)
  {
  case TMessageKind::mkUser: break;
  case TMessageKind::mkAssistant:
    // "SVGn" names are not files: the viewer's loadResource passes them to HtmlViewerImageRequest,
    // which draws CIcons[n].
    FContent.append(QStringLiteral("        <img src=\"SVG2\" class=\"chat-icon\">"));
    break;
  case TMessageKind::mkSystem: FContent.append(QStringLiteral("        <img src=\"SVG4\" class=\"chat-icon\">")); break;
  case TMessageKind::mkError: FContent.append(QStringLiteral("        <img src=\"SVG3\" class=\"chat-icon\">")); break;
  }
  FContent.append(QStringLiteral("      </td>"));
  // The position marker is an anchor: it holds no text, so nothing of it is
  // ever selected or copied.
  const QString LMarker = QStringLiteral("<a name=\"%1%2\"></a>").arg(CDocPos).arg(APosition);
  if (AKind == TMessageKind::mkUser)
    FContent.append(QStringLiteral("      <td class=\"div-table-col2\">") + LMarker +
                    QStringLiteral("<div class=\"div-table-col2-user\">") + LConverted + QStringLiteral("</div></td>"));
  else
    FContent.append(QStringLiteral("      <td class=\"div-table-col2\">") + LMarker + LConverted +
                    QStringLiteral("</td>"));
  FContent.append(QStringLiteral("   </tr>"));
  FRows.append({AKind, AText, FContent.mid(LFirst).join(CCrLf)});
}

// Replaces the whole document on every call, because setHtml rebuilds it, so cost grows with the
// number of messages.
void TAIChatChatFrame::UpdateHtmlViewer(bool AWelcome)
{
  QStringList LPage = FContentHeader;
  bool LBlank = true;
  for (const QString& LLine : FContent)
    if (!LLine.trimmed().isEmpty())
    {
      LBlank = false;
      break;
    }
  // The welcome page shows when asked for, or when every content line is blank, as right after
  // Clear.
  if (AWelcome || LBlank)
  {
    LPage.append(QStringLiteral("<table class=\"div-table-welcome\" width=\"100%\" height=\"100%\">"));
    LPage.append(QStringLiteral("   <tr class=\"div-table-row\">"));
    LPage.append(QStringLiteral("      <td class=\"div-table-welcome\" align=\"center\">"
                                "<br><br><br><img src=\"SVG0\"><br><br>%1</td>")
                     .arg(LanguageDataModule().GetMessage(QStringLiteral("AIChatWelcome")).toHtmlEscaped()));
    LPage.append(QStringLiteral("   </tr>"));
  }
  else
  {
    LPage.append(QStringLiteral("<table class=\"div-table\" width=\"100%\" cellspacing=\"5\">"));
    LPage.append(FContent);
  }
  LPage.append(QStringLiteral("</table>"));
  LPage.append(QStringLiteral("</body>"));
  LPage.append(QStringLiteral("</html>"));
  FPageHtml = LPage.join(CCrLf);
  FHTMLViewer->setHtml(FPageHtml);
}

// Maps an icon name to its index in CIcons and FImages; the empty name at index 1 keeps those
// positions aligned and never matches a request. An unknown name gives a null image, which
// loadResource turns into nothing.
QImage TAIChatChatFrame::HtmlViewerImageRequest(const QString& AName)
{
  static const QString CNames[] = {QStringLiteral("SVG0"), QString(), QStringLiteral("SVG2"), QStringLiteral("SVG3"),
                                   QStringLiteral("SVG4")};
  size_t LIndex = 0;
  while (LIndex < std::size(CNames) && (CNames[LIndex].isEmpty() || CNames[LIndex] != AName))
    ++LIndex;
  if (LIndex == std::size(CNames))
    return QImage();
  QImage& LImage = FImages[LIndex];
  if (LImage.isNull())
  {
    const TSkinManager& LSkin = DefaultSkinManager();
    // Logo 48, assistant 32, error and system 24 pixels, before scaling.
    const int LSize = LSkin.ScaleInt(LIndex == 0 ? 48 : LIndex == 2 ? 32 : 24);
    LImage = QImage(LSize, LSize, QImage::Format_ARGB32_Premultiplied);
    // Filled with the page colour first, so the white strokes sit on the page background.
    LImage.fill(ColorToQColor(PageBackground()));
    // The two small icons are inset; at 100% scale a 24-pixel icon is drawn into (6, 3, 18, 18),
    // which moves it right and keeps it square.
    const QRectF LRect = LIndex <= 2 ? QRectF(0, 0, LSize, LSize)
                                     : QRectF(LSkin.ScaleInt(6), LSkin.ScaleInt(3), LSize - LSkin.ScaleInt(6),
                                              LSize - 2 * LSkin.ScaleInt(3));
    // The result is cached in FImages, so each icon is drawn only once per frame.
    RenderIcon(LImage, CIcons[LIndex], LRect);
  }
  return LImage;
}

void TAIChatChatFrame::ActionSendExecute()
{
  // While a request runs, a second send is ignored, whether it comes from the key, the button or
  // the action.
  if (FIsTyping || !ActionSend->isEnabled())
    return;
  const QString LText = MemoQuery->toPlainText();
  // Text equal to the placeholder hint counts as empty.
  if (LText.trimmed().isEmpty() || LText == FTextHint)
    return;
  // A question the limits cannot hold would be cut to nothing: it is refused
  // and stays in the box.
  if (!FBuffer.Fits(LText.size()))
  {
    NewMessage(QStringLiteral("Error: the question is longer than the %1 characters the model options allow")
                   .arg(FBuffer.MaxTokensOfModel() - FBuffer.MaxTokensForQuery()),
               TMessageKind::mkError, true);
    return;
  }
  // From here on the question is shown and typing mode is set; each failure path below ends in
  // ShowError, which clears both.
  MemoQuery->clear();
  setCursor(Qt::BusyCursor);
  NewMessage(LText, TMessageKind::mkUser, true);
  SetTyping(true);

  // Address and key are taken now and kept in this request alone.
  const TOptionsContainer& LOptions = OptionsContainer();
  TAIChatRequestData LData;
  LData.BaseUrl = LOptions.AIChatBaseUrl();
  const QString LStoredKey = LOptions.AIChatAPIKey();
  // A sealed key is unsealed into LData.Key; if that fails, the request is abandoned and the error
  // row ends typing mode.
  if (IsSealedSecret(LStoredKey))
  {
    if (!UnsealSecret(LStoredKey, LData.Key))
    {
      ShowError(QStringLiteral("Error: the stored API key cannot be read"));
      return;
    }
  }
  else
    LData.Key = LStoredKey.toUtf8();
  LData.Body =
      AIChatRequestBody(LOptions.AIChatModel(), LOptions.AIChatPresencePenalty(), LOptions.AIChatFrequencyPenalty(),
                        FBuffer, LOptions.AIChatTemperature(), LOptions.AIChatTopP(), FChatGUID);
  // A client given by SetOpenAI comes first; FOpenAI is a QPointer, so a destroyed client reads as
  // null and the frame's own client takes over.
  TAIChatClient* LClient = FOpenAI;
  if (!LClient)
  {
    if (!FOwnClient)
    {
      // Made once, as a child of the frame; its timeouts come from the options read at that first
      // send only.
      FOwnClient = new TAIChatClient(this);
      FOwnClient->SetTimeouts(LOptions.AIChatConnectionTimeout(), LOptions.AIChatResponseTimeout(),
                              LOptions.AIChatSendTimeout());
    }
    LClient = FOwnClient;
  }
  FRequest = LClient->CreateChatCompletion(LData, this);
  // The copy of the key in LData is overwritten once the request has been created.
  LData.Key.fill('\0');
  connect(FRequest, &TAIChatRequest::Finished, this,
          [this](const TAIChatAnswer& AAnswer)
          {
            // FRequest is cleared before the answer is shown, so the destructor never deletes a
            // request that is already scheduled for deleteLater.
            TAIChatRequest* LRequest = FRequest;
            FRequest = nullptr;
            if (LRequest)
              LRequest->deleteLater();
            if (AAnswer.Error.isEmpty())
              ShowAnswer(AAnswer.Contents);
            else
              ShowError(AAnswer.ServiceError ? AAnswer.Error : QStringLiteral("Error: ") + AAnswer.Error);
          });
}

// Each content item becomes its own assistant message and reloads the page; typing mode ends only
// after the last one.
void TAIChatChatFrame::ShowAnswer(const QStringList& AContents)
{
  for (const QString& LContent : AContents)
    NewMessage(LContent, TMessageKind::mkAssistant, true);
  unsetCursor();
  SetTyping(false);
}

void TAIChatChatFrame::ShowError(const QString& AText)
{
  NewMessage(AText, TMessageKind::mkError, true);
  unsetCursor();
  SetTyping(false);
}

// Resets only the page state and the position count, so anchors start again at 0; the buffer and
// FChatGUID are kept as they were.
void TAIChatChatFrame::Clear()
{
  FMessageCount = 0;
  FContent.clear();
  FRows.clear();
  UpdateHtmlViewer(true);
}

// The box and the button follow the action's enabled state; focus returns to the box only when the
// frame is visible, since a hidden widget cannot take it.
void TAIChatChatFrame::SetTyping(bool AValue)
{
  FIsTyping = AValue;
  ActionSend->setEnabled(!AValue);
  MemoQuery->setEnabled(ActionSend->isEnabled());
  SVGIconImageSend->setEnabled(ActionSend->isEnabled());
  if (!AValue && isVisible())
    MemoQuery->setFocus();
}

void TAIChatChatFrame::CopyToClipboard(QObject*)
{
  const QTextCursor LCursor = FHTMLViewer->textCursor();
  if (!LCursor.hasSelection())
    return;
  // The plain text of a selection includes one object character per icon image; these are removed.
  QString LText = LCursor.selection().toPlainText();
  // The icons stand in the text as object characters.
  LText.remove(QChar::ObjectReplacementCharacter);
  // Markers of every position up to the current count are removed, the first match of each; the
  // result is trimmed before it goes to the clipboard.
  for (int32_t LPosition = 0; LPosition <= FMessageCount; ++LPosition)
  {
    const QString LMarker = CDocPos + QString::number(LPosition) + CDocPosEnd;
    const qsizetype LAt = LText.indexOf(LMarker);
    if (LAt >= 0)
      LText.remove(LAt, LMarker.size());
  }
  QApplication::clipboard()->setText(LText.trimmed());
}

bool TAIChatChatFrame::Find(const QString& AText)
{
  // Only a whole string of exactly this form counts as a marker; "AIChatDocPos=3#!;" scrolls to
  // anchor "AIChatDocPos=3", and true is returned whether or not such a row exists.
  static const QRegularExpression CMarker(QStringLiteral("^AIChatDocPos=(\\d+)#!;$"));
  if (const QRegularExpressionMatch LMatch = CMarker.match(AText); LMatch.hasMatch())
  {
    FHTMLViewer->scrollToAnchor(CDocPos + LMatch.captured(1));
    return true;
  }
  if (FHTMLViewer->find(AText, QTextDocument::FindCaseSensitively))
    return true;
  // Not after the caret: from the top once more.
  QTextCursor LCursor = FHTMLViewer->textCursor();
  LCursor.movePosition(QTextCursor::Start);
  FHTMLViewer->setTextCursor(LCursor);
  return FHTMLViewer->find(AText, QTextDocument::FindCaseSensitively);
}

void TAIChatChatFrame::SelectAll()
{
  FHTMLViewer->selectAll();
}

bool TAIChatChatFrame::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  // Copy in the viewer is taken over, so the clipboard gets the cleaned text instead of the
  // viewer's own copy.
  if (AWatched == FHTMLViewer && AEvent->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(AEvent)->matches(QKeySequence::Copy))
  {
    CopyToClipboard(this);
    return true;
  }
  if (AWatched != MemoQuery || (AEvent->type() != QEvent::KeyPress && AEvent->type() != QEvent::KeyRelease))
    return TFrame::eventFilter(AWatched, AEvent);
  auto* LKey = static_cast<QKeyEvent*>(AEvent);
  // Keys other than Enter pass through to the editor; their release also runs MemoQueryKeyUp,
  // which updates the height.
  if (LKey->key() != Qt::Key_Return && LKey->key() != Qt::Key_Enter)
  {
    if (AEvent->type() == QEvent::KeyRelease)
      MemoQueryKeyUp();
    return TFrame::eventFilter(AWatched, AEvent);
  }
  // Ctrl+Enter inserts a line break on press, and its release is swallowed as well.
  if (LKey->modifiers() & Qt::ControlModifier)
  {
    // Ctrl+Enter breaks the line.
    if (AEvent->type() == QEvent::KeyPress)
      MemoQuery->textCursor().insertText(QStringLiteral("\n"));
    return true;
  }
  // Plain Enter, with Shift too since only Ctrl is tested, sends on press; both press and release
  // are swallowed, so Enter itself never adds a line.
  if (AEvent->type() == QEvent::KeyPress)
    ActionSend->trigger();
  else
    MemoQueryKeyUp();
  return true;
}

void TAIChatChatFrame::MemoQueryKeyUp()
{
  // A box holding only whitespace, such as a lone line break, is emptied so that the placeholder
  // shows again.
  if (!MemoQuery->toPlainText().isEmpty() && MemoQuery->toPlainText().trimmed().isEmpty())
    MemoQuery->clear();
  UpdateQueryHeight();
}

// Sizes the send panel as 44 plus 18 scaled pixels per line. Blank text counts as one line;
// otherwise the larger of the layout's height in lines and the number of line breaks plus one is
// used. For three lines at 100% that is 44 + 54 = 98 pixels, capped at half the frame's height.
void TAIChatChatFrame::UpdateQueryHeight()
{
  const QString LText = MemoQuery->toPlainText();
  qsizetype LLines = 1;
  if (!LText.trimmed().isEmpty())
  {
    const auto* LLayout = qobject_cast<QPlainTextDocumentLayout*>(MemoQuery->document()->documentLayout());
    const qsizetype LShown = LLayout ? qsizetype(LLayout->documentSize().height()) : 1;
    LLines = std::max(LShown, 1 + LText.count(u'\n'));
  }
  const TSkinManager& LSkin = DefaultSkinManager();
  // Half the view at most; a view not laid out yet has no height to halve.
  const qsizetype LCap = height() > 0 ? height() / 2 : std::numeric_limits<int>::max();
  PanelSend->setFixedHeight(int(std::min<qsizetype>(LSkin.ScaleInt(44) + LSkin.ScaleInt(18) * LLines, LCap)));
}

void TAIChatChatFrame::resizeEvent(QResizeEvent* AEvent)
{
  TFrame::resizeEvent(AEvent);
  // The cap depends on the frame's height, so the panel is sized again after each resize.
  UpdateQueryHeight();
}
