/*
 * Builds the searchable texts of the option pages and shows the hits for a query in a drop-down
 * above the search box. CollectOptionSearchItems reads each page's texts from its section of the
 * language file, or from the page's declared rows, and GetData stores them with their widths
 * measured once. Execute filters those items by the edit's text. Rebuild turns the hits into a
 * model with a greyed group row per page followed by that page's hit rows, and Place puts the
 * frame over the edit. A click on a hit row records its page index and control name, hides the
 * frame and calls OnClickResult.
 */
#include "Scrivora.Form.Options.Search.h"

#include "ImageList.h"
#include "RaRuraru.IniFile.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Form.Options.Pages.h"
#include "Scrivora.Frame.Options.Base.h"
#include "Scrivora.Options.Container.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace OptionsSearchUnit
{

// A hit row's place in the filter list, which names its page and control.
constexpr int CHitRole = Qt::UserRole + 1;

// The hits' rows: a row's hint is its page path, read from the filter list
// when asked rather than stored in every row at each rebuild.
class TSearchResultsModel : public QStandardItemModel
{
public:
  // Keeps a reference to the form's filter list, not a copy, so tooltips read the hits of the
  // latest Execute; the referenced list must outlive the model.
  TSearchResultsModel(QObject* AOwner, const std::vector<const TSearchItem*>& AHits)
      : QStandardItemModel(AOwner), FHits(AHits)
  {
  }

  QVariant data(const QModelIndex& AIndex, int ARole) const override
  {
    if (ARole == Qt::ToolTipRole)
    {
      // Only hit rows carry CHitRole; group rows have none and fall through to the stored data, as
      // does a number outside the current list.
      const QVariant LHit = QStandardItemModel::data(AIndex, CHitRole);
      if (LHit.isValid() && LHit.toInt() >= 0 && size_t(LHit.toInt()) < FHits.size())
        return FHits[size_t(LHit.toInt())]->Caption;
    }
    return QStandardItemModel::data(AIndex, ARole);
  }

private:
  const std::vector<const TSearchItem*>& FHits;
};

// Hints, text hints and short texts are not option texts.
bool IsHintKey(const QString& AKey)
{
  // A language key ending in any of these suffixes is skipped; for example a key "Caption:h" is
  // left out, while "Caption" is searched.
  static const QString CSuffixes[] = {QStringLiteral(":h"), QStringLiteral(":th"), QStringLiteral(":t"),
                                      QStringLiteral(":s"), QStringLiteral(":s2")};
  return std::any_of(std::begin(CSuffixes), std::end(CSuffixes),
                     [&AKey](const QString& ASuffix) { return AKey.endsWith(ASuffix); });
}

// A language is a plain file base name; anything else would read outside the folder.
bool IsPlainLanguageName(const QString& ALanguage)
{
  // Rejects separators, parent steps and NUL; an empty name passes and means no language file is
  // opened.
  return !ALanguage.contains(u'/') && !ALanguage.contains(u'\\') && !ALanguage.contains(QLatin1String("..")) &&
         !ALanguage.contains(QChar(u'\0'));
}

TOptionPageDeclaration DeclarationOfPage(const TOptionPageEntry& AEntry)
{
  // A registered declaration getter is preferred; otherwise the page is built on a throwaway host
  // only to read its rows, and the unique_ptr destroys it before the host goes out of scope.
  if (const TOptionDeclarationGetter LGetter = FindOptionPageDeclaration(AEntry.ComponentName))
    return LGetter();
  // A page that did not register: made once, untranslated, for its rows.
  QWidget LHost;
  std::unique_ptr<TMyOptionsBaseFrame> LPage(AEntry.Getter(&LHost));
  return LPage ? LPage->Declaration() : TOptionPageDeclaration{};
}

TSearchItem MakeItem(const TOptionPageEntry& AEntry, const QString& APath, const QString& AControl,
                     const QString& AText)
{
  TSearchItem LItem;
  LItem.Caption = APath;
  LItem.ControlName = AControl;
  LItem.ImageIndex = AEntry.ImageIndex;
  LItem.Index = AEntry.Index;
  LItem.Text = AText;
  // Folded copies are made once here, so filtering at each typed letter only has to fold the
  // query.
  LItem.FoldedCaption = APath.toCaseFolded();
  LItem.FoldedText = AText.toCaseFolded();
  return LItem;
}

} // namespace OptionsSearchUnit

QString OptionPagePath(int32_t AIndex)
{
  // Walks up from the page through Parent links, prepending each caption, so a page under a root
  // gives "Root > Page"; an unknown index gives an empty string, and the walk stops at a root or
  // after 16 captions.
  QStringList LPath;
  // The table has no cycles; the bound only guards a broken row.
  for (const TOptionPageEntry* LEntry = FindOptionPage(AIndex); LEntry && LPath.size() < 16;
       LEntry = FindOptionPage(LEntry->Parent))
  {
    LPath.prepend(LEntry->Caption);
    if (LEntry->Parent < 0)
      break;
  }
  return LPath.join(QStringLiteral(" > "));
}

std::vector<TSearchItem> CollectOptionSearchItems(const QString& ALanguage)
{
  using namespace OptionsSearchUnit;
  std::vector<TSearchItem> LItems;
  // An unsafe language name yields no items at all, while an empty one skips the file and falls
  // back to built-in captions.
  if (!IsPlainLanguageName(ALanguage))
    return LItems;
  std::unique_ptr<TIniFile> LFile;
  if (!ALanguage.isEmpty())
    LFile = OpenLanguageFile(ALanguage, QStringLiteral(".lng"));
  for (const TOptionPageEntry& LEntry : OptionPageTable())
  {
    // A page with nothing to show cannot be opened by a hit.
    if (!LEntry.Getter)
      continue;
    // The path is computed once per page and shared by all of that page's items.
    const QString LPath = OptionPagePath(LEntry.Index);
    // A page with a section in the language file is searched only through that section's keys; its
    // declaration is not consulted.
    if (LFile && LFile->SectionExists(LEntry.ComponentName))
    {
      QStringList LKeys;
      LFile->ReadSection(LEntry.ComponentName, LKeys);
      for (const QString& LKey : LKeys)
        if (!IsHintKey(LKey))
          LItems.push_back(MakeItem(LEntry, LPath, LKey, LFile->ReadString(LEntry.ComponentName, LKey, QString())));
      continue;
    }
    // Rows without a caption have nothing to match and are dropped.
    for (const TOptionRow& LRow : DeclarationOfPage(LEntry).Rows)
      if (!LRow.Caption.isEmpty())
        LItems.push_back(MakeItem(LEntry, LPath, LRow.Name, LRow.Caption));
  }
  return LItems;
}

std::vector<const TSearchItem*> FilterOptionSearchItems(const std::vector<TSearchItem>& AItems, const QString& AQuery)
{
  // The returned pointers point into AItems, so they stay usable only while that vector is
  // unchanged.
  std::vector<const TSearchItem*> LHits;
  const QString LQuery = AQuery.trimmed().toCaseFolded();
  if (LQuery.isEmpty())
    return LHits;
  // Matching is a case-folded substring test on text or path; a text starting with '<' is never a
  // hit, even when it matches.
  for (const TSearchItem& LItem : AItems)
    if ((LItem.FoldedText.contains(LQuery) || LItem.FoldedCaption.contains(LQuery)) && !LItem.Text.startsWith(u'<'))
      LHits.push_back(&LItem);
  return LHits;
}

TOptionsSearchForm::TOptionsSearchForm(QWidget* AOwner) : QFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsSearchForm"));
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
  setVisible(false);
  auto* LLayout = new QVBoxLayout(this);
  LLayout->setContentsMargins(2, 2, 2, 2);
  ListViewResults = new QListView(this);
  ListViewResults->setObjectName(QStringLiteral("ListViewResults"));
  ListViewResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListViewResults->setFrameShape(QFrame::NoFrame);
  ListViewResults->setUniformItemSizes(true);
  ListViewResults->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  ListViewResults->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  LLayout->addWidget(ListViewResults);
  // The model reads tooltips from FFilterList, which Execute refills before each Rebuild.
  FModel = new OptionsSearchUnit::TSearchResultsModel(this, FFilterList);
  ListViewResults->setModel(FModel);
  connect(ListViewResults, &QListView::clicked, this, [this](const QModelIndex& AIndex) { ResultClicked(AIndex); });
}

TOptionsSearchForm::~TOptionsSearchForm() = default;

void TOptionsSearchForm::GetData()
{
  // Replaces every item, so pointers held in FFilterList from before must not be used until
  // Execute refills it.
  FSearchList = CollectOptionSearchItems(OptionsContainer().Language());
  const QFontMetrics LMetrics(ListViewResults->font());
  // A page's path is measured once for all its texts.
  const QString* LLastCaption = nullptr;
  int32_t LLastCaptionWidth = 0;
  for (TSearchItem& LItem : FSearchList)
  {
    LItem.TextWidth = int32_t(LMetrics.horizontalAdvance(LItem.Text));
    // RowText indents the text under its group row.
    LItem.RowText = QStringLiteral("    ") + LItem.Text;
    // Items of one page are adjacent in table order, so comparing with the previous caption
    // measures each path about once; the pointer stays valid because the vector is not resized
    // inside this loop.
    if (!LLastCaption || *LLastCaption != LItem.Caption)
    {
      LLastCaption = &LItem.Caption;
      LLastCaptionWidth = int32_t(LMetrics.horizontalAdvance(LItem.Caption));
    }
    LItem.CaptionWidth = LLastCaptionWidth;
  }
}

bool TOptionsSearchForm::Execute(QWidget* AOwner)
{
  FOwner = AOwner;
  // A missing edit counts as an empty query, which gives no hits, and no hits hides the frame and
  // returns false.
  FFilterList = FilterOptionSearchItems(FSearchList, Edit ? Edit->text() : QString());
  if (FFilterList.empty())
  {
    hide();
    return false;
  }
  Rebuild();
  Place();
  // Focus goes back to the edit only when the frame first appears, so typing continues in the box.
  if (!isVisible())
  {
    show();
    raise();
    if (Edit && Edit->isEnabled())
      Edit->setFocus();
  }
  return true;
}

void TOptionsSearchForm::ActionHideExecute()
{
  hide();
  if (Edit)
    Edit->clear();
}

// Counts only rows that carry CHitRole: with rows group, hit, hit, group, hit, HitRow(2) is 4 and
// HitRow(3) is -1.
int32_t TOptionsSearchForm::HitRow(int32_t AHit) const
{
  int32_t LHit = -1;
  for (int LRow = 0; LRow < FModel->rowCount(); ++LRow)
    if (FModel->item(LRow)->data(OptionsSearchUnit::CHitRole).isValid() && ++LHit == AHit)
      return LRow;
  return -1;
}

void TOptionsSearchForm::keyPressEvent(QKeyEvent* AEvent)
{
  if (AEvent->key() == Qt::Key_Escape)
  {
    ActionHideExecute();
    return;
  }
  QFrame::keyPressEvent(AEvent);
}

void TOptionsSearchForm::Rebuild()
{
  using namespace OptionsSearchUnit;
  // Widths restart at zero so the frame can shrink when a narrower set of hits arrives.
  FTextWidth = 0;
  FCaptionWidth = 0;
  FModel->clear();
  QList<QStandardItem*> LRows;
  int32_t LIndex = -1;
  int32_t LHitNumber = 0;
  for (const TSearchItem* LHit : FFilterList)
  {
    FTextWidth = std::max(FTextWidth, LHit->TextWidth);
    FCaptionWidth = std::max(FCaptionWidth, LHit->CaptionWidth);
    // Hits arrive in page-table order, so a changed page index opens a new group, and a page's
    // hits stay together under one label.
    if (LHit->Index != LIndex)
    {
      // The group's label: the page path with its image, greyed, not a hit.
      LIndex = LHit->Index;
      auto* LGroup = new QStandardItem(LHit->Caption);
      if (ImageList16)
        LGroup->setIcon(ImageList16->Icon(LHit->ImageIndex));
      LGroup->setFlags(Qt::NoItemFlags);
      LRows.append(LGroup);
    }
    auto* LItem = new QStandardItem(LHit->RowText);
    LItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // The hit number is the item's position in FFilterList, which ResultClicked and the tooltip
    // use to find it.
    LItem->setData(LHitNumber++, CHitRole);
    LRows.append(LItem);
  }
  // One insert: a row at a time costs a layout each.
  FModel->invisibleRootItem()->appendRows(LRows);
  const int32_t LImageWidth = ImageList16 ? ImageList16->Width() : 16;
  // The longest text plus the longest path plus room for four images: 120 + 200 + 4 * 16 gives 384
  // pixels.
  int32_t LWidth = FTextWidth + FCaptionWidth + 4 * LImageWidth;
  // Row height comes from the first row, at least 1 pixel: 5 rows of 18 pixels give 90, and the
  // frame is 98 high.
  int32_t LRowsHeight = int32_t(LRows.size()) * std::max(ListViewResults->sizeHintForRow(0), 1);
  int32_t LHeight = LRowsHeight + 8;
  if (FOwner)
  {
    LWidth = std::min(LWidth, FOwner->width());
    // A list reaching half the owner's height is capped at that half and scrolls instead.
    if (LRowsHeight >= FOwner->height() / 2)
      LHeight = FOwner->height() / 2;
  }
  resize(LWidth, LHeight);
}

void TOptionsSearchForm::Place()
{
  if (!Edit || !FOwner)
    return;
  const QPoint LEdit = Edit->mapTo(FOwner, QPoint(0, 0));
  // The bottom edge sits 3 pixels above the edit; when there is no room above, the top is held at
  // 0 and the frame covers the edit.
  move(LEdit.x(), std::max(0, LEdit.y() - height() - 3));
}

void TOptionsSearchForm::ResultClicked(const QModelIndex& AIndex)
{
  using namespace OptionsSearchUnit;
  const QVariant LHit = AIndex.data(CHitRole);
  // Group rows have no hit number and are ignored.
  if (!LHit.isValid() || LHit.toInt() < 0 || size_t(LHit.toInt()) >= FFilterList.size())
    return;
  FClickedIndex = FFilterList[size_t(LHit.toInt())]->Index;
  FClickedControl = FFilterList[size_t(LHit.toInt())]->ControlName;
  // Hidden first: the page's control takes the focus from the list.
  hide();
  if (OnClickResult)
    OnClickResult(this);
}
