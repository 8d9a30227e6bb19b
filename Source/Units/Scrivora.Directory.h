#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QMenu;
class TMyPageControl;
class TVelloc;

// The directory panel's manager over its page control, whose last page is
// the trailing new-tab page. The panel's trees, tabs and settings are built
// by the directory code; until then the panel holds no directory tab and
// leaves its settings as they are.
class TDirectory : public QObject
{
  Q_OBJECT

public:
  using TNotifyEvent = std::function<void(QObject* ASender)>;
  using TOpenFileEvent = std::function<void(const QString& AFilename)>;
  using TAddOutputEvent = std::function<void(const QString& ACaption, TVelloc*& AEditor)>;

  TDirectory(TMyPageControl* APageControl, QObject* ASkinProvider);

  TMyPageControl* PageControl() const { return FPageControl; }
  // At least one directory tab besides the trailing page.
  bool IsAnyDirectory() const;
  void ReadIniFile() {}
  void WriteIniFile() {}
  void SetOptions() {}
  // Forgets an editor control that is being freed.
  void RemoveVellocPointer(TVelloc*) {}
  void HighlightActiveTabSheet() {}
  // Closes the directory tab at ATabIndex; the trailing page never closes.
  void CloseDirectory(int32_t ATabIndex);
  bool IsSelectedDirectory() const { return false; }
  bool IsActiveSFTP() const { return false; }

  QMenu* PopupMenu = nullptr;
  QObject* Images = nullptr;
  TNotifyEvent FileTreeViewClick;
  TNotifyEvent FileTreeViewDblClick;
  TNotifyEvent SFTPTreeViewDblClick;
  TOpenFileEvent OnSearchForFilesOpenFile;
  TAddOutputEvent OnAddOutputEvent;

private:
  TMyPageControl* FPageControl;
  QObject* FSkinProvider;
};
