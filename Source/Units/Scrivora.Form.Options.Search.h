#pragma once

#include <QFrame>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QLineEdit;
class QListView;
class QStandardItemModel;
class TImageList;

// One searchable text of an option page.
struct TSearchItem
{
  QString Caption;     // the page path, "Editor > Left margin > Bookmarks"
  QString ControlName; // the control whose text it is
  int32_t ImageIndex = -1;
  int32_t Index = -1; // the page index
  QString Text;
  // Caption and text folded once, as the query is.
  QString FoldedCaption;
  QString FoldedText;
  // Widths in the list's font, measured when the texts are collected: a
  // rebuild for each typed letter then measures nothing.
  int32_t TextWidth = 0;
  int32_t CaptionWidth = 0;
  // The text as its row shows it, indented under its page.
  QString RowText;
};

// The captions of the tree from the root down to the page, joined with " > ".
QString OptionPagePath(int32_t AIndex);

// Every searchable text of every page that can be shown, in page-table order:
// the section of each page in "<ALanguage>.lng" of the languages folder, or,
// where the file or the section is missing, the page's built-in captions.
std::vector<TSearchItem> CollectOptionSearchItems(const QString& ALanguage);

// The items that hold the query (trimmed, case-folded) in their text or path,
// in list order; none for an empty query.
std::vector<const TSearchItem*> FilterOptionSearchItems(const std::vector<TSearchItem>& AItems, const QString& AQuery);

// The drop-down of the options search: a frameless overlay child of the
// options dialog above its search box, listing the hits grouped by page.
class TOptionsSearchForm : public QFrame
{
  Q_OBJECT

public:
  explicit TOptionsSearchForm(QWidget* AOwner);
  ~TOptionsSearchForm() override;

  QLineEdit* Edit = nullptr;
  TImageList* ImageList16 = nullptr;
  // Fired with this form as sender; ClickedIndex and ClickedControl tell the hit.
  std::function<void(QObject*)> OnClickResult;

  QListView* ListViewResults = nullptr;

  // Collects the texts; once per dialog run.
  void GetData();
  // Filters by the edit's text, then shows the hits above the edit or hides.
  bool Execute(QWidget* AOwner);
  void ActionHideExecute();

  const std::vector<TSearchItem>& SearchList() const { return FSearchList; }
  const std::vector<const TSearchItem*>& FilterList() const { return FFilterList; }
  // The model row of hit AHit (group rows come between), -1 outside.
  int32_t HitRow(int32_t AHit) const;
  int32_t ClickedIndex() const { return FClickedIndex; }
  QString ClickedControl() const { return FClickedControl; }

protected:
  void keyPressEvent(QKeyEvent* AEvent) override;

private:
  void Rebuild();
  void Place();
  void ResultClicked(const QModelIndex& AIndex);

  QPointer<QWidget> FOwner;
  std::vector<TSearchItem> FSearchList;
  std::vector<const TSearchItem*> FFilterList;
  QStandardItemModel* FModel = nullptr;
  int32_t FTextWidth = 0;
  int32_t FCaptionWidth = 0;
  int32_t FClickedIndex = -1;
  QString FClickedControl;
};
