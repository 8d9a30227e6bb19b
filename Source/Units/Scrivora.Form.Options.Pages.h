#pragma once

#include <QString>
#include <cstdint>
#include <vector>

class QWidget;
class TMyOptionsBaseFrame;

// Makes a page for the options dialog AOwner; its getter in its own unit.
using TOptionPageGetter = TMyOptionsBaseFrame* (*)(QWidget* AOwner);

// A library a page needs: without it the tree has no node for it (the page
// is still reached through a search hit).
enum class TOptionPageNeeds : uint8_t
{
  pnNothing,
  pnSpellCheck,
  pnTidy
};

// One row of the page table. The page index names a page everywhere: the
// action's tag, the tree node, the search hit, the remembered selection.
struct TOptionPageEntry
{
  int32_t Index;
  QString Caption;
  int32_t Parent; // index of the parent node, -1 for a root
  QString Action;
  QString ComponentName; // the page's objectName and its language-file section
  int32_t ImageIndex;    // in the 16-pixel image list
  TOptionPageNeeds Needs;
  TOptionPageGetter Getter; // none: not built yet, no page is shown
};

// Every page, in the order of the tree (which is not sorted).
const std::vector<TOptionPageEntry>& OptionPageTable();
// nullptr for an index with no page (62, or outside 0..83).
const TOptionPageEntry* FindOptionPage(int32_t AIndex);
// The page of the index, made and initialized; nullptr when it has none.
TMyOptionsBaseFrame* CreateOptionPage(int32_t AIndex, QWidget* AOwner);
