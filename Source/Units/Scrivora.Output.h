#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class TMyPageControl;

// The output panel's manager over its page control, whose last page is the
// trailing find-in-files page. Result and text tabs and the ".out" file are
// built by the output code; until then the panel holds no output tab and
// the file stays as it is.
class TOutput : public QObject
{
  Q_OBJECT

public:
  using TNotifyEvent = std::function<void(QObject* ASender)>;
  using TOpenAllEvent = std::function<void(const QStringList& AFiles)>;

  TOutput(TMyPageControl* APageControl, QObject* ASkinProvider);

  TMyPageControl* PageControl() const { return FPageControl; }
  // Output tabs besides the trailing page.
  int32_t OutputTabCount() const;
  void ReadOutputFile() {}
  void WriteOutputFile() {}
  void SetOptions() {}
  void HighlightActiveTabSheet() {}
  // Closes the output tab at ATabIndex: false when it stays (the trailing
  // page, or an index of no tab).
  bool Close(int32_t ATabIndex);
  bool IsActiveTextOutput() const { return false; }

  QObject* Images = nullptr;
  bool CancelSearch = false;
  bool ProcessingTabSheet = false;
  // The tab a running search fills.
  QWidget* ProcessingTab = nullptr;
  TNotifyEvent OnTabsheetDblClick;
  TOpenAllEvent OnOpenAll;
  TNotifyEvent OnOutputRefresh;

private:
  TMyPageControl* FPageControl;
  QObject* FSkinProvider;
};
