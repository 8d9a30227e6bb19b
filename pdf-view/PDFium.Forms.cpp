// The form fields of a PDF view: read and written through the form reader,
// edited in an editor of our own laid over the field, and written with the
// document when it is saved.

#include "ErrorBoundary.h"
#include "PDFium.Control.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <memory>
#include <poppler-form.h>
#include <poppler-qt6.h>

namespace
{

// Turns the form fields Poppler reads from a page into field records with areas in page units, and
// lets the view edit them. A press on a field either sets a check box or radio button at once, or
// opens a Qt editor widget laid over the field. A commit writes the value back through Poppler.
// FormChanged then writes the changed document to bytes, reloads the view from them and drops the
// cached images. Each editor gets a filter that turns clipboard keys, Return, Escape and focus
// loss into the view's form commands. DrawFormFields paints the page under each field from Poppler
// renders cached piece by piece, while FieldType maps Poppler's field kinds to the view's types
// and falls back to fftUnknown.
TPdfFormFieldType FieldType(const Poppler::FormField& AField)
{
  switch (AField.type())
  {
  case Poppler::FormField::FormButton:
    switch (static_cast<const Poppler::FormFieldButton&>(AField).buttonType())
    {
    case Poppler::FormFieldButton::Push: return TPdfFormFieldType::fftPushButton;
    case Poppler::FormFieldButton::CheckBox: return TPdfFormFieldType::fftCheckBox;
    case Poppler::FormFieldButton::Radio: return TPdfFormFieldType::fftRadioButton;
    }
    break;
  case Poppler::FormField::FormText: return TPdfFormFieldType::fftTextField;
  case Poppler::FormField::FormChoice:
    return static_cast<const Poppler::FormFieldChoice&>(AField).choiceType() == Poppler::FormFieldChoice::ComboBox
               ? TPdfFormFieldType::fftComboBox
               : TPdfFormFieldType::fftListBox;
  case Poppler::FormField::FormSignature: return TPdfFormFieldType::fftSignature;
  }
  return TPdfFormFieldType::fftUnknown;
}

// The clipboard keys of a field editor: exactly Ctrl, or exactly Shift.
enum class TFormKey : uint8_t
{
  fkNone,
  fkCopy,
  fkCut,
  fkPaste,
  fkSelectAll
};

// The keypad modifier is dropped before comparing, so Ctrl+Insert from the number pad still
// copies. The comparisons are exact, so any extra modifier gives fkNone: Ctrl+Shift+C is not a
// copy.
TFormKey FormKeyOf(const QKeyEvent& AKey)
{
  const Qt::KeyboardModifiers LModifiers = AKey.modifiers() & ~Qt::KeypadModifier;
  if (LModifiers == Qt::ControlModifier)
    switch (AKey.key())
    {
    case Qt::Key_C:
    case Qt::Key_Insert: return TFormKey::fkCopy;
    case Qt::Key_V: return TFormKey::fkPaste;
    case Qt::Key_X: return TFormKey::fkCut;
    case Qt::Key_A: return TFormKey::fkSelectAll;
    default: break;
    }
  if (LModifiers == Qt::ShiftModifier)
    switch (AKey.key())
    {
    case Qt::Key_Insert: return TFormKey::fkPaste;
    case Qt::Key_Delete: return TFormKey::fkCut;
    default: break;
    }
  return TFormKey::fkNone;
}

// Between the editor over a field and the view: clipboard keys to the view's
// form commands, Return commits, Escape leaves, focus loss commits.
class TFieldEditorFilter : public QObject
{
public:
  // ALeave is called with true to commit and close, or with false to close without committing. The
  // filter is made a child of the editor at its one use, so it is deleted along with the editor.
  TFieldEditorFilter(QObject* AParent, TCustomPDFiumControl* AControl, std::function<void(bool)> ALeave)
      : QObject(AParent), FControl(AControl), FLeave(std::move(ALeave))
  {
  }

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override
  {
    if (AEvent->type() == QEvent::KeyPress || AEvent->type() == QEvent::ShortcutOverride)
    {
      auto* LKey = static_cast<QKeyEvent*>(AEvent);
      const TFormKey LFormKey = FormKeyOf(*LKey);
      // Accepting the override makes Qt send the key to the editor as a KeyPress instead of firing
      // a window shortcut. Returning false lets the override carry on.
      if (AEvent->type() == QEvent::ShortcutOverride)
      {
        // The window's shortcuts do not take the field's keys.
        if (LFormKey != TFormKey::fkNone)
          AEvent->accept();
        return false;
      }
      // A handled key never reaches the editor: Ctrl+C goes only to the view's copy. Return ends
      // only a QLineEdit; in a QPlainTextEdit it is not handled, so it inserts a new line there as
      // usual.
      bool LHandled = true;
      ProtectEvent(
          [&]
          {
            switch (LFormKey)
            {
            case TFormKey::fkCopy: FControl->CopyFormTextToClipboard(); break;
            case TFormKey::fkCut: FControl->CutFormTextToClipboard(); break;
            case TFormKey::fkPaste: FControl->PasteFormTextFromClipboard(); break;
            case TFormKey::fkSelectAll: FControl->SelectAllFormText(); break;
            case TFormKey::fkNone:
              if ((LKey->key() == Qt::Key_Return || LKey->key() == Qt::Key_Enter) && qobject_cast<QLineEdit*>(AWatched))
                FLeave(true);
              else if (LKey->key() == Qt::Key_Escape)
                FLeave(false);
              else
                LHandled = false;
              break;
            }
          });
      return LHandled;
    }
    // A list's popup or another window taking the focus leaves the field
    // being edited.
    if (AEvent->type() == QEvent::FocusOut)
    {
      // A combo box only commits on focus loss and stays open, since its popup takes the focus
      // while shown. Other editors stay open without committing when a popup or another window
      // takes the focus; any other reason commits and closes them.
      const Qt::FocusReason LReason = static_cast<QFocusEvent*>(AEvent)->reason();
      // A list closes when an item is taken; its focus comes and goes with
      // its popup.
      if (qobject_cast<QComboBox*>(AWatched))
        ProtectEvent([this] { FControl->CommitFieldEditorValue(); });
      else if (LReason != Qt::PopupFocusReason && LReason != Qt::ActiveWindowFocusReason)
        ProtectEvent([&] { FLeave(true); });
    }
    // The base filter is used for every event not consumed above, so focus events still reach the
    // editor.
    return QObject::eventFilter(AWatched, AEvent);
  }

private:
  // Not owned: the view outlives the editors it creates.
  TCustomPDFiumControl* FControl;
  std::function<void(bool)> FLeave;
};

} // namespace

void TCustomPDFiumControl::SetAllowFormFieldEdit(bool AValue)
{
  // The editor is dropped without committing, so text typed but not yet committed is lost when
  // editing is turned off.
  if (!AValue)
    CloseFieldEditor();
  FAllowFormFieldEdit = AValue;
}

// Each call reads page AIndex anew from Poppler and returns only visible fields. The list is empty
// for an invalid page, a missing document or a document with no form.
QList<TPdfFormField> TCustomPDFiumControl::FormFields(int32_t AIndex) const
{
  QList<TPdfFormField> LFields;
  std::shared_ptr<Poppler::Document> LDocument = IsPageIndexValid(AIndex) ? LinkDocument() : nullptr;
  // A document without a form has no page to read for one.
  if (LDocument && LDocument->formType() == Poppler::Document::NoForm)
    LDocument.reset();
  const std::unique_ptr<Poppler::Page> LPage = LDocument ? LDocument->page(AIndex) : nullptr;
  if (!LPage)
    return LFields;
  const QSizeF LSize = PageSize(AIndex);
  for (const std::unique_ptr<Poppler::FormField>& LField : LPage->formFields())
  {
    if (!LField || !LField->isVisible())
      continue;
    TPdfFormField LInfo;
    LInfo.Name = LField->fullyQualifiedName();
    LInfo.Type = FieldType(*LField);
    LInfo.Page = AIndex;
    // The reader gives the area as parts of the page, from its top left.
    const QRectF LArea = LField->rect().normalized();
    // Example: a reader rect of (0.1, 0.2, 0.3, 0.05) on a 600 x 800 page gives an area of (60,
    // 160, 180, 40).
    LInfo.Area = QRectF(LArea.left() * LSize.width(), LArea.top() * LSize.height(), LArea.width() * LSize.width(),
                        LArea.height() * LSize.height());
    LInfo.ReadOnly = LField->isReadOnly();
    switch (LField->type())
    {
    case Poppler::FormField::FormButton:
      LInfo.Checked = static_cast<const Poppler::FormFieldButton&>(*LField).state();
      break;
    case Poppler::FormField::FormText:
    {
      const auto& LText = static_cast<const Poppler::FormFieldText&>(*LField);
      LInfo.Text = LText.text();
      LInfo.Multiline = LText.textType() == Poppler::FormFieldText::Multiline;
      break;
    }
    case Poppler::FormField::FormChoice:
    {
      const auto& LChoice = static_cast<const Poppler::FormFieldChoice&>(*LField);
      LInfo.Choices = LChoice.choices();
      const QList<int> LCurrent = LChoice.currentChoices();
      // Only the first current choice is kept, so a list with several items chosen shows only its
      // first; -1 means none is chosen.
      LInfo.Choice = LCurrent.isEmpty() ? -1 : LCurrent.first();
      break;
    }
    default: break;
    }
    LFields.append(LInfo);
  }
  return LFields;
}

// Only the current page FPageIndex is searched. The first field in Poppler's order whose area
// holds the point wins, so where fields overlap the earlier one is taken.
bool TCustomPDFiumControl::FormFieldAt(const QPoint& APoint, TPdfFormField& AField) const
{
  if (!IsPageIndexValid(FPageIndex))
    return false;
  const QPointF LAt = DeviceToPagePoint(FPageIndex, APoint);
  for (const TPdfFormField& LField : FormFields(FPageIndex))
    if (LField.Area.contains(LAt))
    {
      AField = LField;
      return true;
    }
  return false;
}

TPdfFormFieldType TCustomPDFiumControl::HasFormFieldAtPoint(const QPoint& APoint) const
{
  TPdfFormField LField;
  // fftUnknown is also the answer when no field lies under the point.
  return FormFieldAt(APoint, LField) ? LField.Type : TPdfFormFieldType::fftUnknown;
}

// AValue is a bool for buttons, a string for text and an item index for choices. The first
// writable field with the name on that page is changed; read-only fields of the same name are
// skipped. The result is true only when a value really changed, which is also the only case in
// which FormChanged runs.
bool TCustomPDFiumControl::SetFormFieldValue(int32_t APage, const QString& AName, const QVariant& AValue)
{
  const std::shared_ptr<Poppler::Document> LDocument = IsPageIndexValid(APage) ? LinkDocument() : nullptr;
  const std::unique_ptr<Poppler::Page> LPage = LDocument ? LDocument->page(APage) : nullptr;
  if (!LPage)
    return false;
  for (const std::unique_ptr<Poppler::FormField>& LField : LPage->formFields())
  {
    if (!LField || LField->fullyQualifiedName() != AName || LField->isReadOnly())
      continue;
    bool LChanged = false;
    switch (LField->type())
    {
    case Poppler::FormField::FormButton:
    {
      auto& LButton = static_cast<Poppler::FormFieldButton&>(*LField);
      // Returning here rather than continuing means later fields of the same name are not tried.
      if (LButton.buttonType() == Poppler::FormFieldButton::Push || LButton.state() == AValue.toBool())
        return false;
      LButton.setState(AValue.toBool());
      LChanged = true;
      break;
    }
    case Poppler::FormField::FormText:
    {
      auto& LText = static_cast<Poppler::FormFieldText&>(*LField);
      if (LText.text() == AValue.toString())
        return false;
      LText.setText(AValue.toString());
      LChanged = true;
      break;
    }
    case Poppler::FormField::FormChoice:
    {
      auto& LChoice = static_cast<Poppler::FormFieldChoice&>(*LField);
      const int LIndex = AValue.toInt();
      // Example: with three choices, an index of 3 or -1 is refused, and so is 1 when the current
      // choices are already {1}.
      if (LIndex < 0 || LIndex >= LChoice.choices().size() || LChoice.currentChoices() == QList<int>{LIndex})
        return false;
      LChoice.setCurrentChoices({LIndex});
      LChanged = true;
      break;
    }
    default: return false;
    }
    if (LChanged)
      FormChanged();
    return LChanged;
  }
  return false;
}

// Writes the whole document, with the changes made through Poppler, into memory. Throws EPdfError
// when there is no document, the conversion fails or nothing is written.
QByteArray TCustomPDFiumControl::ChangedBytes() const
{
  const std::shared_ptr<Poppler::Document> LDocument = LinkDocument();
  if (!LDocument)
    throw EPdfError(QStringLiteral("The form cannot be written."));
  std::unique_ptr<Poppler::PDFConverter> LConverter = LDocument->pdfConverter();
  QByteArray LBytes;
  QBuffer LBuffer(&LBytes);
  LBuffer.open(QIODevice::WriteOnly);
  LConverter->setOutputDevice(&LBuffer);
  LConverter->setPDFOptions(LConverter->pdfOptions() | Poppler::PDFConverter::WithChanges);
  if (!LConverter->convert() || LBytes.isEmpty())
    throw EPdfError(QStringLiteral("The form cannot be written."));
  return LBytes;
}

void TCustomPDFiumControl::FormChanged()
{
  // The flag is set before the write, so it stays set even if ChangedBytes throws.
  FFormModified = true;
  // The view draws what the changed document shows; pages, places and turns
  // stay.
  auto LSource = std::make_unique<QBuffer>();
  LSource->setData(ChangedBytes());
  LSource->open(QIODevice::ReadOnly);
  FPDFDocument->load(LSource.get());
  // FSource keeps the buffer alive after this returns, because the document reads from the device
  // it was loaded from. The old buffer is replaced only after the new load.
  FSource = std::move(LSource);
  // Both caches hold images drawn from the old document.
  FCache.clear();
  FFieldImages.clear();
  viewport()->update();
  if (OnFormChanged)
    OnFormChanged(this);
}

// Returns true when the press was taken by a field. The editor open on another field is committed
// before it is closed, so its value is not lost when a new field is pressed.
bool TCustomPDFiumControl::HandleFormPress(const QPoint& APoint)
{
  TPdfFormField LField;
  if (!FAllowFormFieldEdit || !FormFieldAt(APoint, LField) || LField.ReadOnly)
    return false;
  CommitFieldEditor();
  CloseFieldEditor();
  switch (LField.Type)
  {
  case TPdfFormFieldType::fftCheckBox:
  case TPdfFormFieldType::fftRadioButton:
    // A radio button is always set on; a check box flips, so Checked false sends true.
    SetFormFieldValue(LField.Page, LField.Name, LField.Type == TPdfFormFieldType::fftRadioButton || !LField.Checked);
    return true;
  case TPdfFormFieldType::fftTextField:
  case TPdfFormFieldType::fftComboBox:
  case TPdfFormFieldType::fftListBox: OpenFieldEditor(LField); return true;
  default: break;
  }
  return false;
}

// A multi-line text field gets a QPlainTextEdit, a single-line one a QLineEdit, and combo and list
// boxes a QComboBox. The editor is a child of the viewport.
void TCustomPDFiumControl::OpenFieldEditor(const TPdfFormField& AField)
{
  FEditedField = AField;
  QWidget* LEditor = nullptr;
  if (AField.Type == TPdfFormFieldType::fftTextField && AField.Multiline)
  {
    auto* LText = new QPlainTextEdit(viewport());
    LText->setPlainText(AField.Text);
    LText->setFrameShape(QFrame::NoFrame);
    LEditor = LText;
  }
  else if (AField.Type == TPdfFormFieldType::fftTextField)
  {
    auto* LLine = new QLineEdit(viewport());
    LLine->setText(AField.Text);
    LLine->setFrame(false);
    LLine->selectAll();
    LEditor = LLine;
  }
  else
  {
    auto* LBox = new QComboBox(viewport());
    LBox->addItems(AField.Choices);
    // A Choice of -1 leaves the box with no current item.
    LBox->setCurrentIndex(AField.Choice);
    // activated fires only on a user's pick, not on setCurrentIndex above, so opening the box
    // commits nothing.
    connect(LBox, &QComboBox::activated, this,
            [this](int)
            {
              ProtectEvent(
                  [this]
                  {
                    CommitFieldEditor();
                    CloseFieldEditor();
                    setFocus(Qt::OtherFocusReason);
                  });
            });
    LEditor = LBox;
  }
  LEditor->setObjectName(QStringLiteral("PDFFormFieldEditor"));
  QFont LFont = LEditor->font();
  // The text is 60% of the field's height on screen, and never under 8 pixels. A 20 px field gets
  // 12 px text; a 10 px field gets 8 px.
  LFont.setPixelSize(std::max(8, int(PageRectToDevice(AField.Page, AField.Area).height() * 0.6)));
  LEditor->setFont(LFont);
  LEditor->installEventFilter(new TFieldEditorFilter(LEditor, this,
                                                     [this](bool ACommit)
                                                     {
                                                       if (ACommit)
                                                         CommitFieldEditor();
                                                       CloseFieldEditor();
                                                       if (!FFieldEditor)
                                                         setFocus(Qt::OtherFocusReason);
                                                     }));
  FFieldEditor = LEditor;
  // PlaceFieldEditor does nothing while FFieldEditor is null, so the pointer must be set first.
  PlaceFieldEditor();
  LEditor->show();
  LEditor->setFocus(Qt::MouseFocusReason);
  FormFieldFocus(true);
}

// Maps the page area to the device anew on each call, so the editor follows the field's current
// place on screen.
void TCustomPDFiumControl::PlaceFieldEditor()
{
  if (FFieldEditor)
    FFieldEditor->setGeometry(PageRectToDevice(FEditedField.Page, FEditedField.Area));
}

void TCustomPDFiumControl::CommitFieldEditor()
{
  // FInCommit makes a commit reached again while one is running return at once. The scope guard
  // lowers the count even when SetFormFieldValue throws through ChangedBytes.
  if (!FFieldEditor || FInCommit > 0)
    return;
  ++FInCommit;
  const auto LDone = qScopeGuard([this] { --FInCommit; });
  QVariant LValue;
  if (auto* LLine = qobject_cast<QLineEdit*>(FFieldEditor.data()))
    LValue = LLine->text();
  else if (auto* LText = qobject_cast<QPlainTextEdit*>(FFieldEditor.data()))
    LValue = LText->toPlainText();
  else if (auto* LBox = qobject_cast<QComboBox*>(FFieldEditor.data()))
    LValue = LBox->currentIndex();
  // LValue stays invalid only when the editor is none of the three kinds, and then nothing is
  // written.
  if (LValue.isValid())
    SetFormFieldValue(FEditedField.Page, FEditedField.Name, LValue);
}

void TCustomPDFiumControl::CloseFieldEditor()
{
  if (!FFieldEditor)
    return;
  QWidget* LEditor = FFieldEditor;
  // The pointer is cleared before hide, because hiding can move the focus and reach the filter's
  // leave handler. With the pointer null, a nested commit or close returns at once. deleteLater is
  // used because this can run from inside the editor's own filter or signal.
  FFieldEditor = nullptr;
  LEditor->hide();
  LEditor->deleteLater();
  FormFieldFocus(false);
}

QString TCustomPDFiumControl::FocusedFormField() const
{
  // Empty unless an editor is open and holds the form focus.
  return FFieldEditor && FFormFieldFocused ? FEditedField.Name : QString();
}

QWidget* TCustomPDFiumControl::FormFieldEditor() const
{
  return FFieldEditor;
}

void TCustomPDFiumControl::FormFieldFocus(bool AFocus)
{
  // The page's text selection is cleared whether the focus comes or goes. Leaving also drops the
  // selected rects the form reported.
  ClearSelection();
  FFormFieldFocused = AFocus;
  if (!AFocus)
    FFormOutputSelectedRects.clear();
}

void TCustomPDFiumControl::FormInvalidate(int32_t APage, const QRectF& ARect)
{
  // Any repaint of the form drops the reported selection rects; only the device area of ARect is
  // repainted.
  FFormOutputSelectedRects.clear();
  if (IsPageIndexValid(APage))
    viewport()->update(PageRectToDevice(APage, ARect));
}

void TCustomPDFiumControl::FormOutputSelectedRect(int32_t APage, const QRectF& ARect)
{
  if (IsPageIndexValid(APage))
    FFormOutputSelectedRects.append({ARect.left(), ARect.top(), ARect.right(), ARect.bottom()});
}

void TCustomPDFiumControl::CopyFormTextToClipboard()
{
  if (!FFormFieldFocused || !IsPageIndexValid(FPageIndex))
    return;
  QString LText;
  if (auto* LLine = qobject_cast<QLineEdit*>(FFieldEditor.data()))
    LText = LLine->selectedText();
  else if (auto* LEdit = qobject_cast<QPlainTextEdit*>(FFieldEditor.data()))
    LText = LEdit->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n');
  // An empty selection leaves the clipboard as it was.
  if (!LText.isEmpty())
    QApplication::clipboard()->setText(LText);
}

void TCustomPDFiumControl::CutFormTextToClipboard()
{
  CopyFormTextToClipboard();
  if (!FFormFieldFocused)
    return;
  if (auto* LLine = qobject_cast<QLineEdit*>(FFieldEditor.data()))
    LLine->del();
  else if (auto* LEdit = qobject_cast<QPlainTextEdit*>(FFieldEditor.data()))
    LEdit->textCursor().removeSelectedText();
}

void TCustomPDFiumControl::PasteFormTextFromClipboard()
{
  if (!FFormFieldFocused)
    return;
  const QString LText = QApplication::clipboard()->text();
  // An empty clipboard changes nothing; otherwise the inserted text replaces any selection.
  if (LText.isEmpty())
    return;
  if (auto* LLine = qobject_cast<QLineEdit*>(FFieldEditor.data()))
    LLine->insert(LText);
  else if (auto* LEdit = qobject_cast<QPlainTextEdit*>(FFieldEditor.data()))
    LEdit->insertPlainText(LText);
}

void TCustomPDFiumControl::SelectAllFormText()
{
  if (!FFormFieldFocused)
    return;
  if (auto* LLine = qobject_cast<QLineEdit*>(FFieldEditor.data()))
    LLine->selectAll();
  else if (auto* LEdit = qobject_cast<QPlainTextEdit*>(FFieldEditor.data()))
    LEdit->selectAll();
}

void TCustomPDFiumControl::DrawFormFields(QPainter& APainter, int32_t AIndex)
{
  if (!IsPageIndexValid(AIndex) || AIndex >= FTexts.size() || AIndex >= FPageInfo.size())
    return;
  TPageText& LText = FTexts[AIndex];
  // The field areas of a page are read once and kept in FTexts[AIndex].FormAreas; FormsRead stops
  // any later reads.
  if (!LText.FormsRead)
  {
    LText.FormsRead = true;
    for (const TPdfFormField& LField : FormFields(AIndex))
      LText.FormAreas.append(LField.Area);
  }
  if (LText.FormAreas.isEmpty())
    return;
  const std::shared_ptr<Poppler::Document> LDocument = LinkDocument();
  std::unique_ptr<Poppler::Page> LPage;
  const TPageInfo& LInfo = FPageInfo[AIndex];
  // Dots per inch follow the zoom, so a zoom of 1.5 renders at 108 dpi.
  const double LDpi = 72.0 * ZoomFactor();
  for (const QRectF& LArea : LText.FormAreas)
  {
    // Clipped to the page and the viewport, so only the on-screen part of each field is rendered.
    const QRect LShown = PageRectToDevice(AIndex, LArea).intersected(LInfo.Rect).intersected(viewport()->rect());
    if (LShown.isEmpty())
      continue;
    // renderToImage takes its x and y in pixels of the rendered page, so the piece is moved to
    // page-relative coordinates.
    const QRect LInPage = LShown.translated(-LInfo.Rect.topLeft());
    // Any change of zoom (to three decimals), rotation or scroll position that moves the piece
    // gives a new key.
    const QString LKey = QStringLiteral("%1:%2:%3:%4:%5:%6:%7")
                             .arg(AIndex)
                             .arg(LInPage.x())
                             .arg(LInPage.y())
                             .arg(LInPage.width())
                             .arg(LInPage.height())
                             .arg(int(LInfo.Rotation))
                             .arg(LDpi, 0, 'f', 3);
    auto LFound = FFieldImages.constFind(LKey);
    if (LFound == FFieldImages.constEnd())
    {
      // The page is opened, with its render hints, only on the first cache miss in a call.
      if (!LPage && LDocument)
      {
        LDocument->setRenderHint(Poppler::Document::Antialiasing);
        LDocument->setRenderHint(Poppler::Document::TextAntialiasing);
        LPage = LDocument->page(AIndex);
      }
      // Without a page nothing can be rendered for the remaining areas either, so drawing stops.
      if (!LPage)
        return;
      // Scrolling makes new pieces of a field; old ones are not kept long.
      if (FFieldImages.size() > 64)
        FFieldImages.clear();
      LFound = FFieldImages.insert(LKey, LPage->renderToImage(LDpi, LDpi, LInPage.x(), LInPage.y(), LInPage.width(),
                                                              LInPage.height(),
                                                              static_cast<Poppler::Page::Rotation>(LInfo.Rotation)));
    }
    // A failed render gives a null image, which is stored but not drawn.
    if (!LFound->isNull())
      APainter.drawImage(LShown.topLeft(), *LFound);
  }
}
