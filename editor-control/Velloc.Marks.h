#pragma once

#include "Color.h"
#include "Velloc.Types.h"

#include <QList>
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

// A note attached to a text position: a numbered bookmark, or a mark with an
// image and an optional line background.
class TVellocMark
{
public:
  // AOwner is the control the mark is made for; it is not owned.
  explicit TVellocMark(QObject* AOwner = nullptr) : FOwner(AOwner) {}
  virtual ~TVellocMark() = default;

  QObject* Owner() const { return FOwner; }

  TColor Background() const { return FBackground; }
  void SetBackground(TColor AValue) { FBackground = AValue; }
  // From 1, as in TVellocTextPosition.
  int32_t Char() const { return FChar; }
  void SetChar(int32_t AValue) { FChar = AValue; }
  void* Data() const { return FData; }
  void SetData(void* AValue) { FData = AValue; }
  int32_t ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int32_t AValue) { FImageIndex = AValue; }
  // Bookmark number; -1 for a mark that is no bookmark.
  int32_t Index() const { return FIndex; }
  void SetIndex(int32_t AValue) { FIndex = AValue; }
  // From 0.
  int32_t Line() const { return FLine; }
  void SetLine(int32_t AValue) { FLine = AValue; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue) { FVisible = AValue; }

private:
  QObject* FOwner;
  TColor FBackground = clNone;
  int32_t FChar = 0;
  void* FData = nullptr;
  int32_t FImageIndex = 0;
  int32_t FIndex = -1;
  int32_t FLine = 0;
  bool FVisible = false;
};

using TVellocMarks = QList<TVellocMark*>;

// Sender, and the mark by reference: a handler may replace it (with a mark
// made by new, which the receiver then owns) or set it to empty. Handlers
// never free the mark they are given.
using TVellocMarkEvent = std::function<void(QObject* ASender, TVellocMark*& AMark)>;

// What a mark list needs of the editor control that owns it: the events that
// let the application watch and refuse the placing of a mark. The control
// implements this; a list whose owner does not just adds the mark.
class IVellocMarkPlacement
{
public:
  virtual ~IVellocMarkPlacement() = default;
  virtual void DoBeforeMarkPlaced(TVellocMark*& AMark) = 0;
  virtual void DoAfterMarkPlaced() = 0;
};

// An owning list of marks. Every single addition, deletion and extraction
// fires OnChange, after a deleted mark has been freed.
class TVellocMarkList : public QObject
{
  Q_OBJECT

public:
  // AOwner is the control; it is not the Qt parent and is not owned.
  explicit TVellocMarkList(QObject* AOwner = nullptr);
  ~TVellocMarkList() override;

  QObject* Owner() const { return FOwner; }

  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  // Raise EListError outside the list (First and Last on an empty list).
  TVellocMark* Items(int32_t AIndex) const;
  // Frees the mark the entry held.
  void SetItems(int32_t AIndex, std::unique_ptr<TVellocMark> AMark);
  TVellocMark* First() const;
  TVellocMark* Last() const;

  int32_t Add(std::unique_ptr<TVellocMark> AMark);
  void Insert(int32_t AIndex, std::unique_ptr<TVellocMark> AMark);
  void Delete(int32_t AIndex);
  // Deletes the mark; its former index, or -1 when it is not in the list.
  int32_t Remove(TVellocMark* AMark);
  int32_t IndexOf(const TVellocMark* AMark) const;
  // Takes the mark out without freeing it; empty when it is not in the list.
  std::unique_ptr<TVellocMark> Extract(TVellocMark* AItem);
  void Clear();
  // ACompare returns below 0, 0 or above 0; equal marks keep their order.
  void Sort(const std::function<int(const TVellocMark* A, const TVellocMark* B)>& ACompare);

  // The last mark with that Index, or empty.
  TVellocMark* Find(int32_t AIndex) const;
  void ClearLine(int32_t ALine);
  void GetMarksForLine(int32_t ALine, TVellocMarks& AMarks) const;
  // Adds the mark unless the owner's OnBeforeMarkPlaced refuses it. The list
  // owns whatever mark remains; a mark replaced or refused there is freed.
  void Place(std::unique_ptr<TVellocMark> AMark);
  // The same with the events of the given control, for a list that views
  // of one document share.
  void Place(std::unique_ptr<TVellocMark> AMark, IVellocMarkPlacement* APlacement);

  TNotifyEvent OnChange;

private:
  void Changed();
  void CheckIndex(int32_t AIndex) const;

  QObject* FOwner;
  std::vector<std::unique_ptr<TVellocMark>> FItems;
};
