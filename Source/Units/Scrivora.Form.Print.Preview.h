#pragma once

#include "Scrivora.Dialog.Base.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QMenu;
class QPrinter;
class QSlider;
class TAction;
class TButtonBar;
class TImageList;
class TMyPanel;
class TVellocPrint;
class TVellocPrintPreview;

// The preview window's status bar: a row of panels, each as wide as its
// width says, the last one taking the rest. Controls placed inside it (the
// zoom track bar) lie over the panels.
class TPreviewStatusBar : public QWidget
{
  Q_OBJECT

public:
  static constexpr int32_t KPanelCount = 3;

  explicit TPreviewStatusBar(QWidget* AParent = nullptr);

  QString PanelText(int32_t AIndex) const { return FPanels[size_t(AIndex)].Text; }
  void SetPanelText(int32_t AIndex, const QString& AText);
  int32_t PanelWidth(int32_t AIndex) const { return FPanels[size_t(AIndex)].Width; }
  void SetPanelWidth(int32_t AIndex, int32_t AWidth);
  void SetPanelCentered(int32_t AIndex, bool AValue);
  QRect PanelRect(int32_t AIndex) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent* AEvent) override;

private:
  struct TPanel
  {
    QString Text;
    int32_t Width = 0;
    bool Centered = false;
  };
  std::array<TPanel, KPanelCount> FPanels;
};

// Where the printout of the active document is previewed, paged, zoomed and
// printed. The caller fills the preview's print component and shows the
// window; it frees itself when closed.
class TPrintPreviewForm : public TMyForm
{
  Q_OBJECT

public:
  explicit TPrintPreviewForm(QWidget* AOwner = nullptr);
  ~TPrintPreviewForm() override;

  TVellocPrint* EditorPrint() const;

  TAction* ActionFirst;
  TAction* ActionPrevious;
  TAction* ActionNext;
  TAction* ActionLast;
  TAction* ActionZoomIn;
  TAction* ActionZoomOut;
  TAction* ActionZoom;
  TAction* ActionLineNumbers;
  TAction* ActionWordWrap;
  TAction* ActionColors;
  TAction* ActionHighlight;
  TAction* ActionPrint;
  TAction* ActionExit;
  TButtonBar* ButtonBar;
  TImageList* ImageList32;
  TMyPanel* PanelPrintPreview;
  QMenu* PopupMenuZoom;
  TVellocPrintPreview* PrintPreview;
  TPreviewStatusBar* StatusBar;
  QSlider* TrackBarZoom;

  // The enabled states of the page actions and of Colors.
  void UpdateActions();
  // A press on the page: the right and middle buttons zoom out, the left
  // one zooms in (to 100 % from the whole-page view).
  void PrintPreviewMouseDown(Qt::MouseButton AButton);
  void PercentClick(int32_t APercent);

  void done(int AResult) override;

protected:
  bool event(QEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
  void showEvent(QShowEvent* AEvent) override;
  void hideEvent(QHideEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;

private:
  void CreateActions();
  void CreateImages();
  void FormShow();
  void FormResize();
  void TrackBarZoomChange(int AValue);
  void PrintPreviewScaleChange();
  void PrintPreviewPreviewPage(int32_t APageNumber);
  void ApplicationEventsHint(const QString& AHint);
  void ActionFirstExecute(QObject* ASender);
  void ActionPreviousExecute(QObject* ASender);
  void ActionNextExecute(QObject* ASender);
  void ActionLastExecute(QObject* ASender);
  void ActionZoomInExecute(QObject* ASender);
  void ActionZoomOutExecute(QObject* ASender);
  void ActionLineNumbersExecute(QObject* ASender);
  void ActionWordWrapExecute(QObject* ASender);
  void ActionColorsExecute(QObject* ASender);
  void ActionHighlightExecute(QObject* ASender);
  void ActionPrintExecute(QObject* ASender);
  void ActionExitExecute(QObject* ASender);

  QObject* FHintRouter = nullptr;
  QString FOrigCaption;
  // The printer the dialog runs over when the print component has none.
  std::unique_ptr<QPrinter> FPrinter;
  bool FClosed = false;
};

// The one preview window, created on first use; a closed window is gone and
// the next call creates a new one.
TPrintPreviewForm* PrintPreviewForm();

// Runs AJob, which prints on APrinter. A PDF target is written beside itself and
// renamed over the old file only when the job succeeds; failures raise.
void RunPrintJob(QPrinter* APrinter, const std::function<void()>& AJob);
