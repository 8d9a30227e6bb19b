/*
 * Declares snippet data: a keyword, a description and lines of template text, plus two owned child
 * objects that say where the caret goes and what is selected after insertion. Items sit in a
 * collection that a Snippets object wraps together with its own Active flag. All values are plain
 * fields behind Qt properties, and their setters send no notification. Position and Selection are
 * read-only properties whose contents change only through Assign. ExecuteWith and GroupName are
 * marked STORED false.
 */
#pragma once

#include "Keyboard.h"
#include "Velloc.Glyph.h"
#include <QStringList>

// Where the caret goes after a snippet is inserted.
class TVellocCompletionProposalSnippetItemPosition : public QObject
{
  Q_OBJECT
  Q_PROPERTY(bool Active READ Active WRITE SetActive)
  Q_PROPERTY(int32_t Column READ Column WRITE SetColumn)
  Q_PROPERTY(int32_t Row READ Row WRITE SetRow)

public:
  explicit TVellocCompletionProposalSnippetItemPosition(QObject* AOwner = nullptr);

  // Copies all three fields from ASource and leaves the parent unchanged.
  void Assign(const TVellocCompletionProposalSnippetItemPosition& ASource);

  bool Active() const { return FActive; }
  void SetActive(bool AValue) { FActive = AValue; }
  int32_t Column() const { return FColumn; }
  void SetColumn(int32_t AValue) { FColumn = AValue; }
  int32_t Row() const { return FRow; }
  void SetRow(int32_t AValue) { FRow = AValue; }

private:
  // Off by default. Row and Column both start at 0.
  bool FActive = false;
  int32_t FColumn = 0;
  int32_t FRow = 0;
};

// What is selected after a snippet is inserted.
class TVellocCompletionProposalSnippetItemSelection : public QObject
{
  Q_OBJECT
  Q_PROPERTY(bool Active READ Active WRITE SetActive)
  Q_PROPERTY(int32_t FromColumn READ FromColumn WRITE SetFromColumn)
  Q_PROPERTY(int32_t FromRow READ FromRow WRITE SetFromRow)
  Q_PROPERTY(int32_t ToColumn READ ToColumn WRITE SetToColumn)
  Q_PROPERTY(int32_t ToRow READ ToRow WRITE SetToRow)

public:
  explicit TVellocCompletionProposalSnippetItemSelection(QObject* AOwner = nullptr);

  // Copies the flag and both ends of the range. The QObject parent is not touched.
  void Assign(const TVellocCompletionProposalSnippetItemSelection& ASource);

  bool Active() const { return FActive; }
  void SetActive(bool AValue) { FActive = AValue; }
  int32_t FromColumn() const { return FFromColumn; }
  void SetFromColumn(int32_t AValue) { FFromColumn = AValue; }
  int32_t FromRow() const { return FFromRow; }
  void SetFromRow(int32_t AValue) { FFromRow = AValue; }
  int32_t ToColumn() const { return FToColumn; }
  void SetToColumn(int32_t AValue) { FToColumn = AValue; }
  int32_t ToRow() const { return FToRow; }
  void SetToRow(int32_t AValue) { FToRow = AValue; }

private:
  // By default the range runs from row 0, column 0 to row 0, column 0, so it is empty. It is also
  // inactive.
  bool FActive = false;
  int32_t FFromColumn = 0;
  int32_t FFromRow = 0;
  int32_t FToColumn = 0;
  int32_t FToRow = 0;
};

// A text template inserted for a keyword.
class TVellocCompletionProposalSnippetItem : public QObject
{
  Q_OBJECT
  Q_PROPERTY(QString Description READ Description WRITE SetDescription)
  Q_PROPERTY(QString Keyword READ Keyword WRITE SetKeyword)
  Q_PROPERTY(TVellocCompletionProposalSnippetItemPosition* Position READ Position)
  Q_PROPERTY(TVellocCompletionProposalSnippetItemSelection* Selection READ Selection)
  Q_PROPERTY(TShortCut ShortCut READ ShortCut WRITE SetShortCut)
  Q_PROPERTY(QStringList Snippet READ Snippet WRITE SetSnippet)
  Q_PROPERTY(int8_t ExecuteWith READ ExecuteWith WRITE SetExecuteWith STORED false)
  Q_PROPERTY(QString GroupName READ GroupName WRITE SetGroupName STORED false)

public:
  explicit TVellocCompletionProposalSnippetItem(QObject* AOwner = nullptr);

  // Copies every field. The position and selection contents are copied into this item's existing
  // children, so pointers already handed out stay valid.
  void Assign(const TVellocCompletionProposalSnippetItem& ASource);
  // How the snippet expands in place.
  static constexpr int8_t ExecuteWithLineBreak = 0;
  static constexpr int8_t ExecuteWithBlank = 1;
  static constexpr int8_t ExecuteWithNone = -1;
  // The keyword, or "(unnamed)".
  QString DisplayName() const;

  const QString& Description() const { return FDescription; }
  void SetDescription(const QString& AValue) { FDescription = AValue; }
  const QString& Keyword() const { return FKeyword; }
  void SetKeyword(const QString& AValue) { FKeyword = AValue; }
  // The pointer never changes during the item's life. SetPosition copies values into this same
  // object rather than replacing it.
  TVellocCompletionProposalSnippetItemPosition* Position() const { return FPosition; }
  void SetPosition(const TVellocCompletionProposalSnippetItemPosition& AValue) { FPosition->Assign(AValue); }
  // Like Position, the pointer stays the same, and SetSelection only copies values into it.
  TVellocCompletionProposalSnippetItemSelection* Selection() const { return FSelection; }
  void SetSelection(const TVellocCompletionProposalSnippetItemSelection& AValue) { FSelection->Assign(AValue); }
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut AValue) { FShortCut = AValue; }
  const QStringList& Snippet() const { return FSnippet; }
  // Defined out of line so it can skip self-assignment.
  void SetSnippet(const QStringList& AValue);
  // These values sit on properties marked STORED false, so serializers that honour that flag skip
  // them. Assign still copies both.
  int8_t ExecuteWith() const { return FExecuteWith; }
  void SetExecuteWith(int8_t AValue) { FExecuteWith = AValue; }
  const QString& GroupName() const { return FGroupName; }
  void SetGroupName(const QString& AValue) { FGroupName = AValue; }

private:
  QString FDescription;
  QString FKeyword;
  TVellocCompletionProposalSnippetItemPosition* FPosition;   // child
  TVellocCompletionProposalSnippetItemSelection* FSelection; // child
  TShortCut FShortCut = 0;
  QStringList FSnippet;
  // Starts as -1, which equals ExecuteWithNone.
  int8_t FExecuteWith = -1;
  QString FGroupName;
};

// The snippets of the completion proposal.
class TVellocCompletionProposalSnippetItems : public TVellocCollection<TVellocCompletionProposalSnippetItem>
{
public:
  // Whether any keyword equals AKeyword, ASCII letters compared without case.
  bool DoesKeywordExist(const QString& AKeyword) const;
};

// The code snippets of the completion proposal.
class TVellocCompletionProposalSnippets : public QObject
{
  Q_OBJECT
  Q_PROPERTY(bool Active READ Active WRITE SetActive)

public:
  explicit TVellocCompletionProposalSnippets(QObject* AOwner = nullptr);

  void Assign(const TVellocCompletionProposalSnippets& ASource);
  TVellocCompletionProposalSnippetItems& Items() { return FItems; }
  const TVellocCompletionProposalSnippetItems& Items() const { return FItems; }
  // Passes the index straight to the collection's Items.
  TVellocCompletionProposalSnippetItem* Items(int32_t AIndex) const { return FItems.Items(AIndex); }
  void SetItems(const TVellocCompletionProposalSnippetItems& AValue) { FItems.Assign(AValue); }
  // True only when there is at least one item. An empty collection reports false.
  bool IsItemsStored() const { return FItems.Count() > 0; }

  bool Active() const { return FActive; }
  void SetActive(bool AValue) { FActive = AValue; }

private:
  TVellocCompletionProposalSnippetItems FItems;

  // On by default, unlike the Active flags of position, selection and trigger, which all start
  // false.
  bool FActive = true;
};
