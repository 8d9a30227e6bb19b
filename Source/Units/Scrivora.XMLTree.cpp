/*
 * Scans XML text into a flat node store, shows it as a Qt item model, and draws it in a tree view.
 * TXMLTree::LoadFromXML counts the line breaks for the progress bar and calls TXMLTreeModel::Load,
 * which resets the model around ScanXMLTree. ScanXMLTree clears the store, lets TXMLTreeScanner
 * walk the text once, and then calls Finish. The scanner adds each node with a parent taken from
 * its stack of open nodes; Finish then builds the child tables that rows and lookups use. Model
 * indexes carry the node index as their internal id, and the delegate paints each node with the
 * tree's images, text and skin colours.
 */
#include "Scrivora.XMLTree.h"

#include "Color.h"
#include "ImageList.h"
#include "MyControl.ProgressBar.h"
#include "RaRuraru.Utils.Forms.h"
#include "Scrivora.Options.Container.h"
#include "Velloc.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>
#include <limits>

using ScrivoraXMLTree::TNodeType;

// ---------------------------------------------------------------------------
// Nodes

void TXMLTreeNodes::Clear()
{
  // Drops every node, the child table and the name buffer; Finish must run again before any child
  // or row lookup.
  FNodes.clear();
  FChildren.clear();
  FRootCount = 0;
  FNames.clear();
}

// Appends a node and returns its index. AParent must be NoNode or an index already added. Child
// links are not kept here: Finish derives them from Parent.
int32_t TXMLTreeNodes::Add(int32_t AParent, TNodeType ANodeType, TVellocTextPosition ABlockBegin, QStringView AName,
                           TVellocTextPosition ABlockEnd)
{
  TNode LNode;
  LNode.BlockBegin = ABlockBegin;
  LNode.BlockEnd = ABlockEnd;
  LNode.Parent = AParent;
  LNode.NodeType = ANodeType;
  // Names beyond what an int32 offset reaches are cut rather than wrapped.
  const qsizetype LRoom = std::numeric_limits<int32_t>::max() - FNames.size();
  const qsizetype LLength = std::min<qsizetype>(AName.size(), std::max<qsizetype>(LRoom, 0));
  // Names share one buffer and are found by offset and length, so adding "a" and then "bc" gives
  // start 0, length 1 and start 1, length 2.
  LNode.NameStart = int32_t(FNames.size());
  LNode.NameLength = int32_t(LLength);
  FNames.append(AName.left(LLength));
  FNodes.push_back(LNode);
  return int32_t(FNodes.size() - 1);
}

// Counting sort by parent, with roots first. Example: node 0 and node 3 are roots and nodes 1 and
// 2 are children of 0. RootCount is 2 and node 0 gets FirstChild 2, so FChildren becomes [0, 3, 1,
// 2].
void TXMLTreeNodes::Finish()
{
  FRootCount = 0;
  for (TNode& LNode : FNodes)
    LNode.ChildCount = 0;
  for (const TNode& LNode : FNodes)
    if (LNode.Parent == NoNode)
      ++FRootCount;
    else
      ++FNodes[size_t(LNode.Parent)].ChildCount;
  int32_t LOffset = FRootCount;
  for (TNode& LNode : FNodes)
  {
    // The running offset makes each node's children take one block of slots after the roots;
    // ChildCount is then reused as that block's fill cursor.
    LNode.FirstChild = LOffset;
    LOffset += LNode.ChildCount;
    LNode.ChildCount = 0;
  }
  // One slot per node is enough, since each node is either a root or the child of exactly one
  // parent.
  FChildren.assign(FNodes.size(), NoNode);
  int32_t LRoots = 0;
  for (size_t I = 0; I < FNodes.size(); ++I)
  {
    TNode& LNode = FNodes[I];
    if (LNode.Parent == NoNode)
    {
      LNode.Row = LRoots++;
      FChildren[size_t(LNode.Row)] = int32_t(I);
    }
    else
    {
      TNode& LParent = FNodes[size_t(LNode.Parent)];
      LNode.Row = LParent.ChildCount++;
      FChildren[size_t(LParent.FirstChild + LNode.Row)] = int32_t(I);
    }
  }
  // MemoryUsed reports capacities, so the spare room left from adding is given back here.
  FNodes.shrink_to_fit();
  FNames.squeeze();
}

QStringView TXMLTreeNodes::NodeName(int32_t ANode) const
{
  const TNode& LNode = FNodes[size_t(ANode)];
  // The view points into FNames and is only good until the next Add or Clear.
  return QStringView(FNames).mid(LNode.NameStart, LNode.NameLength);
}

TXMLTreeDataRec TXMLTreeNodes::Data(int32_t ANode) const
{
  const TNode& LNode = FNodes[size_t(ANode)];
  // Unlike NodeName, this copies the name into an owned QString.
  return {LNode.BlockBegin, LNode.BlockEnd, LNode.HasChildNodes, NodeName(ANode).toString(), LNode.NodeType};
}

QString TXMLTreeNodes::NodeText(int32_t ANode, bool AShowChildCount) const
{
  // Drawn on one line, where every blank or line break shows as a blank.
  QString LText = NodeName(ANode).toString();
  for (QChar& LChar : LText)
    if (LChar == u'\r' || LChar == u'\n' || LChar == u'\t')
      LChar = u' ';
  const int32_t LCount = ChildCount(ANode);
  // With the option on, a node with three children reads, for example, "item [3]".
  if (AShowChildCount && LCount > 0)
    LText += QStringLiteral(" [%1]").arg(LCount);
  return LText;
}

size_t TXMLTreeNodes::MemoryUsed() const
{
  // Counts capacity rather than size, so the figure is the memory held, not the memory filled.
  return FNodes.capacity() * sizeof(TNode) + FChildren.capacity() * sizeof(int32_t) +
         size_t(FNames.capacity()) * sizeof(QChar);
}

const char* ScrivoraXMLTree::NodeTypeName(TNodeType ANodeType)
{
  switch (ANodeType)
  {
  case TNodeType::ntReserved: return "ntReserved";
  case TNodeType::ntElement: return "ntElement";
  case TNodeType::ntAttribute: return "ntAttribute";
  case TNodeType::ntText: return "ntText";
  case TNodeType::ntCData: return "ntCData";
  case TNodeType::ntProcessingInstr: return "ntProcessingInstr";
  case TNodeType::ntComment: return "ntComment";
  }
  // Reached only for a value that matches no enumerator.
  return "?";
}

QString XMLTreeListing(const TXMLTreeNodes& ANodes, bool AShowChildCount)
{
  QString LListing;
  // Depth first without recursion: a deeply nested text must not exhaust
  // the stack. Each entry is a node and its depth.
  std::vector<std::pair<int32_t, int32_t>> LPending;
  // Roots are pushed in reverse order so that root 0 is popped and listed first.
  for (int32_t LRow = ANodes.RootCount() - 1; LRow >= 0; --LRow)
    LPending.emplace_back(ANodes.Root(LRow), 0);
  while (!LPending.empty())
  {
    const auto [LNode, LDepth] = LPending.back();
    LPending.pop_back();
    const TVellocTextPosition LBegin = ANodes.BlockBegin(LNode);
    const TVellocTextPosition LEnd = ANodes.BlockEnd(LNode);
    // Each line is two blanks per depth, the type name, the node text and its span, for example "
    // ntElement item @3:2-3:6".
    LListing += QString(LDepth * 2, QLatin1Char(' ')) +
                QLatin1String(ScrivoraXMLTree::NodeTypeName(ANodes.NodeType(LNode))) + QLatin1Char(' ') +
                ANodes.NodeText(LNode, AShowChildCount) +
                QStringLiteral(" @%1:%2-%3:%4\n").arg(LBegin.Line).arg(LBegin.Char).arg(LEnd.Line).arg(LEnd.Char);
    // Children are pushed in reverse for the same reason, which keeps document order in the
    // listing.
    for (int32_t LRow = ANodes.ChildCount(LNode) - 1; LRow >= 0; --LRow)
      LPending.emplace_back(ANodes.Child(LNode, LRow), LDepth + 1);
  }
  return LListing;
}

// ---------------------------------------------------------------------------
// Scanner

namespace
{

// One pass over the text with a pointer, the column (from 1) and the line
// (from 0). Every read is checked against the end, so a text cut anywhere,
// even without a terminator behind it, is safe. Constructs leave the pointer
// on their last character; the main loop steps over it.
class TXMLTreeScanner
{
public:
  // Keeps only a pointer into AText and a reference to the callback; both must outlive the
  // scanner.
  TXMLTreeScanner(QStringView AText, TXMLTreeNodes& ANodes, const std::function<void()>& AOnLineBreak)
      : FText(AText.data()), FLength(AText.size()), FNodes(ANodes), FOnLineBreak(AOnLineBreak)
  {
  }

  // Text between tags is stepped over and never becomes a node.
  void ScanDocument()
  {
    FColumn = 1;
    while (!AtEnd())
    {
      if (Ch() == u'<')
      {
        // The trailing blank keeps a name such as "xml-stylesheet" out of the declaration branch.
        // The "<!--" and "<![CDATA[" tests must come before the plain "<!" test.
        if (At(u"<?xml "))
          ScanXMLDeclaration();
        else if (At(u"<?"))
          ScanProcessingInstruction();
        else if (At(u"<!--"))
          ScanComment(4, u"-->", u"comment");
        else if (At(u"<![CDATA["))
          ScanComment(9, u"]]>", u"CDATA");
        else if (At(u"<!"))
          ScanDocType();
        else if (At(u"</"))
          ScanEndTag();
        else
          ScanElement();
      }
      StepChar();
    }
  }

private:
  enum class TStop : uint8_t
  {
    Name,
    DoubleQuote,
    SingleQuote
  };

  const QChar* FText;
  qsizetype FLength;
  qsizetype FPos = 0;
  int32_t FColumn = 1;
  int32_t FLine = 0;
  // Open nodes, with the innermost on top. Top() is the parent of each node added, and an empty
  // stack makes new nodes roots.
  std::vector<int32_t> FStack;
  TXMLTreeNodes& FNodes;
  const std::function<void()>& FOnLineBreak;

  bool AtEnd() const { return FPos >= FLength; }
  // 0 at the end; every test against it is for a character that is not 0.
  char16_t Ch() const { return FPos < FLength ? FText[FPos].unicode() : 0; }
  // AOffset may be negative; any position outside the text reads as 0.
  char16_t CharAt(qsizetype AOffset) const
  {
    const qsizetype LPos = FPos + AOffset;
    return LPos >= 0 && LPos < FLength ? FText[LPos].unicode() : 0;
  }
  template <size_t N> bool At(const char16_t (&ALiteral)[N]) const
  {
    // N counts the literal's terminator, which is not compared.
    constexpr qsizetype LLength = qsizetype(N - 1);
    if (FLength - FPos < LLength)
      return false;
    for (qsizetype I = 0; I < LLength; ++I)
      if (FText[FPos + I].unicode() != ALiteral[I])
        return false;
    return true;
  }
  TVellocTextPosition Position() const { return {FColumn, FLine}; }
  // After the character at the pointer, which is not a line break.
  TVellocTextPosition PositionAfter() const { return {AtEnd() ? FColumn : FColumn + 1, FLine}; }

  // CR LF is one line break; a lone CR is one too and takes nothing after it.
  void StepChar()
  {
    if (AtEnd())
      return;
    const char16_t LChar = FText[FPos].unicode();
    if (LChar == u'\n' || LChar == u'\r')
    {
      ++FLine;
      FColumn = 1;
      if (FOnLineBreak)
        FOnLineBreak();
      // A CR LF pair advances the line once and calls the callback once, the same count
      // LoadFromXML makes beforehand.
      if (LChar == u'\r' && FPos + 1 < FLength && FText[FPos + 1].unicode() == u'\n')
        ++FPos;
    }
    else
      ++FColumn;
    ++FPos;
  }
  void StepChars(int32_t ACount)
  {
    while (ACount-- > 0 && !AtEnd())
      StepChar();
  }

  static bool IsBlank(char16_t AChar) { return AChar == u' ' || AChar == u'\t' || AChar == u'\r' || AChar == u'\n'; }
  static bool IsNameStop(char16_t AChar) { return IsBlank(AChar) || AChar == u'/' || AChar == u'=' || AChar == u'>'; }
  // Only ASCII letters, ':', '_' and the listed code points up to 255 start a name. Any other
  // character, such as '/', '?' or a character above U+00FF, ends ScanAttributes.
  static bool IsNameStart(char16_t AChar)
  {
    return AChar == u':' || (AChar >= u'A' && AChar <= u'Z') || AChar == u'_' || (AChar >= u'a' && AChar <= u'z') ||
           (AChar >= 192 && AChar <= 214) || (AChar >= 216 && AChar <= 246) || (AChar >= 248 && AChar <= 255);
  }

  // A name always takes the character at the pointer; a quoted value may be
  // empty. The pointer stops on the first stop character.
  QStringView ScanToken(TStop AStop)
  {
    // The first character is taken even if it is a stop character, so a name token is never empty.
    // A quoted token ends on the closing quote, or at the end of the text.
    const qsizetype LStart = FPos;
    if (AStop == TStop::Name)
    {
      StepChar();
      while (!AtEnd() && !IsNameStop(Ch()))
        StepChar();
    }
    else
    {
      const char16_t LQuote = AStop == TStop::DoubleQuote ? u'"' : u'\'';
      while (!AtEnd() && Ch() != LQuote)
        StepChar();
    }
    return QStringView(FText + LStart, FPos - LStart);
  }

  int32_t Top() const { return FStack.empty() ? TXMLTreeNodes::NoNode : FStack.back(); }
  // Popping an empty stack is ignored, so a surplus end tag cannot underflow it.
  void Pop()
  {
    if (!FStack.empty())
      FStack.pop_back();
  }
  // Pops only when ANode is still on top, so a node left open inside the tag stays where it is.
  void PopIfTop(int32_t ANode)
  {
    if (Top() == ANode)
      Pop();
  }
  // A node named by the token at the pointer, its span the token's.
  int32_t AddNamed(int32_t AParent, TNodeType ANodeType, TStop AStop = TStop::Name)
  {
    // The span runs from the token's first character to the stop character after it.
    const TVellocTextPosition LBegin = Position();
    const QStringView LName = ScanToken(AStop);
    return FNodes.Add(AParent, ANodeType, LBegin, LName, Position());
  }
  // An attribute stays open after its name so that its quoted value becomes its child. It is
  // closed by the next name or by the end of the tag.
  void CloseAttribute()
  {
    if (Top() != TXMLTreeNodes::NoNode && FNodes.NodeType(Top()) == TNodeType::ntAttribute)
      Pop();
  }

  void ScanXMLDeclaration()
  {
    // The pointer is on "<". The span covers just "xml", and the blank after it is stepped over
    // before the attributes, such as version, become children.
    StepChars(2);
    const TVellocTextPosition LBegin = Position();
    StepChars(3);
    const int32_t LNode =
        FNodes.Add(TXMLTreeNodes::NoNode, TNodeType::ntReserved, LBegin, QStringView(u"xml"), Position());
    FNodes.SetHasChildNodes(LNode);
    StepChar();
    FStack.push_back(LNode);
    ScanAttributes(false);
    PopIfTop(LNode);
  }

  void ScanProcessingInstruction()
  {
    StepChars(2);
    // The target name is the node, for example "xml-stylesheet", and its pseudo-attributes are
    // read like attributes.
    const int32_t LNode = AddNamed(TXMLTreeNodes::NoNode, TNodeType::ntReserved);
    FStack.push_back(LNode);
    ScanAttributes(false);
    CloseAttribute();
    PopIfTop(LNode);
  }

  // Comments and CDATA sections: the span is the whole construct.
  template <size_t N> void ScanComment(int32_t AOpenLength, const char16_t (&AEnd)[N], QStringView AName)
  {
    const TVellocTextPosition LBegin = Position();
    // An unterminated construct runs to the end of the text. Otherwise StepChars(N - 2) leaves the
    // pointer on the terminator's last character, so for "-->" it steps 2 and stops on ">".
    StepChars(AOpenLength);
    while (!AtEnd() && !At(AEnd))
      StepChar();
    StepChars(int32_t(N - 2));
    // Comments and CDATA sections both become ntComment nodes, told apart only by their names.
    FNodes.Add(Top(), TNodeType::ntComment, LBegin, AName, PositionAfter());
  }

  void ScanDocType()
  {
    // Any "<!" that is not a comment or CDATA lands here. The seven characters after "<!" are
    // stepped over without checking that they spell DOCTYPE.
    StepChars(2);
    const TVellocTextPosition LBegin = Position();
    StepChars(7);
    const int32_t LNode = FNodes.Add(Top(), TNodeType::ntElement, LBegin, QStringView(u"DOCTYPE"), Position());
    FStack.push_back(LNode);
    // The token starting right after those seven characters becomes an attribute child of the
    // DOCTYPE node.
    AddNamed(LNode, TNodeType::ntAttribute);
    // Characters are stepped one by one up to the closing ">"; a "[" opens the internal subset,
    // whose declarations become children of the DOCTYPE node.
    while (!AtEnd() && Ch() != u'>')
    {
      if (Ch() == u'[')
        ScanInternalSubset();
      StepChar();
    }
    PopIfTop(LNode);
  }

  void ScanInternalSubset()
  {
    // Stops on "]", and the caller's loop then steps over it.
    while (!AtEnd() && Ch() != u']')
    {
      if (At(u"<!--"))
        ScanComment(4, u"-->", u"comment");
      else if (At(u"<!"))
        ScanDTDDeclaration();
      StepChar();
    }
  }

  void ScanDTDDeclaration()
  {
    // For "<!ELEMENT foo ...>" this makes "ELEMENT" a node, steps over the blank, and makes "foo"
    // its attribute child. The rest is stepped over by the subset loop.
    StepChars(2);
    const int32_t LNode = AddNamed(Top(), TNodeType::ntElement);
    StepChar();
    AddNamed(LNode, TNodeType::ntAttribute);
  }

  void ScanElement()
  {
    StepChar();
    const int32_t LNode = AddNamed(Top(), TNodeType::ntElement);
    // A name followed at once by "/", as in "<br/>", is never pushed, so the element stays empty
    // and nothing is left open.
    if (Ch() != u'/')
    {
      FStack.push_back(LNode);
      ScanAttributes(true);
    }
  }

  void ScanEndTag()
  {
    StepChars(2);
    // The end tag's name is read but not compared: whatever node is on top is closed.
    ScanToken(TStop::Name);
    Pop();
  }

  // Inside a tag, its element or instruction on the stack. Line breaks are
  // blanks here, so tags written over several lines keep their attributes.
  void ScanAttributes(bool AElement)
  {
    enum class TState : uint8_t
    {
      BeforeName,
      AfterName,
      BeforeValue
    };
    // BeforeName waits for a name, AfterName skips ahead to "=", and BeforeValue skips ahead to a
    // quote.
    TState LState = TState::BeforeName;
    while (!AtEnd() && Ch() != u'>')
    {
      const char16_t LChar = Ch();
      if (IsBlank(LChar))
      {
        StepChar();
        continue;
      }
      if (LState == TState::BeforeName)
      {
        if (!IsNameStart(LChar))
          break;
        CloseAttribute();
        // Pushed so that the value read next becomes this attribute's child.
        FStack.push_back(AddNamed(Top(), TNodeType::ntAttribute));
        LState = TState::AfterName;
      }
      else if (LState == TState::AfterName)
      {
        if (LChar == u'=')
          LState = TState::BeforeValue;
        StepChar();
      }
      else if (LChar == u'"' || LChar == u'\'')
      {
        // A quoted value becomes an ntText child named by its content; an empty value gives an
        // empty name. The final StepChar steps over the closing quote.
        StepChar();
        FNodes.SetHasChildNodes(Top());
        AddNamed(Top(), TNodeType::ntText, LChar == u'"' ? TStop::DoubleQuote : TStop::SingleQuote);
        StepChar();
        LState = TState::BeforeName;
      }
      else
        StepChar();
    }
    CloseAttribute();
    // A tag that ends with "/>" closes its element.
    if (AElement && (Ch() == u'/' || (Ch() == u'>' && CharAt(-1) == u'/') || (Ch() != u'>' && CharAt(1) == u'/')))
      Pop();
  }
};

} // namespace

void ScanXMLTree(QStringView AText, TXMLTreeNodes& ANodes, const std::function<void()>& AOnLineBreak)
{
  // Finish runs only after a complete scan; if the callback throws, the store is left without
  // child tables.
  ANodes.Clear();
  TXMLTreeScanner(AText, ANodes, AOnLineBreak).ScanDocument();
  ANodes.Finish();
}

// ---------------------------------------------------------------------------
// Model

TXMLTreeModel::TXMLTreeModel(QObject* AParent) : QAbstractItemModel(AParent) {}

void TXMLTreeModel::Load(QStringView AText, const std::function<void()>& AOnLineBreak)
{
  // The reset brackets the whole rebuild so that views drop every index taken from the old nodes.
  beginResetModel();
  ScanXMLTree(AText, FNodes, AOnLineBreak);
  endResetModel();
}

int32_t TXMLTreeModel::Node(const QModelIndex& AIndex) const
{
  // An index from another model counts as no node, which rowCount and index treat as the invisible
  // root.
  if (!AIndex.isValid() || AIndex.model() != this)
    return TXMLTreeNodes::NoNode;
  return int32_t(AIndex.internalId());
}

QModelIndex TXMLTreeModel::IndexOf(int32_t ANode) const
{
  if (ANode < 0 || ANode >= FNodes.Count())
    return {};
  // The row is the one Finish gave the node among its siblings.
  return createIndex(FNodes.Row(ANode), 0, quintptr(ANode));
}

QModelIndex TXMLTreeModel::index(int ARow, int AColumn, const QModelIndex& AParent) const
{
  // Checking the row against rowCount keeps Root and Child within their tables.
  if (AColumn != 0 || ARow < 0 || ARow >= rowCount(AParent))
    return {};
  const int32_t LParent = Node(AParent);
  const int32_t LNode = LParent == TXMLTreeNodes::NoNode ? FNodes.Root(ARow) : FNodes.Child(LParent, ARow);
  return createIndex(ARow, 0, quintptr(LNode));
}

QModelIndex TXMLTreeModel::parent(const QModelIndex& AChild) const
{
  const int32_t LNode = Node(AChild);
  // A root's parent is NoNode, which IndexOf turns into an invalid index.
  return LNode == TXMLTreeNodes::NoNode ? QModelIndex() : IndexOf(FNodes.Parent(LNode));
}

int TXMLTreeModel::rowCount(const QModelIndex& AParent) const
{
  if (AParent.column() > 0)
    return 0;
  const int32_t LParent = Node(AParent);
  return LParent == TXMLTreeNodes::NoNode ? FNodes.RootCount() : FNodes.ChildCount(LParent);
}

int TXMLTreeModel::columnCount(const QModelIndex&) const
{
  return 1;
}

bool TXMLTreeModel::hasChildren(const QModelIndex& AParent) const
{
  const int32_t LParent = Node(AParent);
  if (LParent == TXMLTreeNodes::NoNode)
    return FNodes.RootCount() > 0;
  // Also true for a node the scanner marked with SetHasChildNodes.
  return FNodes.ChildCount(LParent) > 0 || FNodes.HasChildNodes(LParent);
}

QVariant TXMLTreeModel::data(const QModelIndex& AIndex, int ARole) const
{
  const int32_t LNode = Node(AIndex);
  if (LNode == TXMLTreeNodes::NoNode)
    return {};
  switch (ARole)
  {
  // The child-count option is read on every call, so changing it only needs a repaint.
  case Qt::DisplayRole: return FNodes.NodeText(LNode, OptionsContainer().XMLTreeShowNodeChildCount());
  case Qt::DecorationRole:
    // The icon is chosen by the node type's enumerator value.
    if (FImages)
      return FImages->Icon(int32_t(FNodes.NodeType(LNode)));
    return {};
  default: return {};
  }
}

// ---------------------------------------------------------------------------
// View

namespace
{

// Draws a node as the tree's own painting does: the image, then the text in
// the edit font colour (the highlight text colour when selected), elided
// when the column is narrower than the node.
class TXMLTreeDelegate : public QStyledItemDelegate
{
public:
  explicit TXMLTreeDelegate(TXMLTree* ATree) : QStyledItemDelegate(ATree), FTree(ATree) {}

  void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override
  {
    const int32_t LNode = FTree->Node(AIndex);
    if (LNode == TXMLTreeNodes::NoNode)
      return;
    QStyleOptionViewItem LOption = AOption;
    initStyleOption(&LOption, AIndex);
    const bool LSelected = LOption.state & QStyle::State_Selected;
    const QString LText = LOption.text;
    // Text and icon are cleared so that the style draws only the row background; both are painted
    // below.
    LOption.text.clear();
    LOption.icon = QIcon();
    if (FTree->UseExplorerTheme())
      FTree->style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &LOption, APainter, FTree);
    else if (LSelected)
      APainter->fillRect(LOption.rect, LOption.palette.brush(QPalette::Active, QPalette::Highlight));
    // The content starts at the unmodified item rectangle, with the image vertically centred at
    // its left.
    QRect LContent = AOption.rect;
    if (TImageList* LImages = FTree->Images())
    {
      const QRect LImageRect(LContent.left(), LContent.top() + (LContent.height() - LImages->Height()) / 2,
                             LImages->Width(), LImages->Height());
      LImages->Icon(int32_t(FTree->Nodes().NodeType(LNode))).paint(APainter, LImageRect);
      LContent.setLeft(LImageRect.right() + 1);
    }
    if (LText.isEmpty())
      return;
    APainter->save();
    SetCanvasFont(APainter, LOption.font, FTree->SkinData());
    const TSkinManager& LSkin = FTree->SkinData().Manager();
    TColor LColor = LSkin.EditFontColor();
    if (LSelected)
      LColor = LSkin.Active() ? LSkin.HighlightFontColor() : clHighlightText;
    APainter->setPen(ColorToQColor(LColor));
    APainter->setBackgroundMode(Qt::TransparentMode);
    // The text margin on both sides, then one more pixel off the right and bottom edges.
    const QRect LTextRect = LContent.adjusted(TXMLTree::TextMargin, 0, -TXMLTree::TextMargin, 0).adjusted(0, 0, -1, -1);
    const QFontMetrics LMetrics = APainter->fontMetrics();
    // Text is elided only when it is wider than the rectangle; a negative width is clamped to 0.
    const QString LShown = LTextRect.width() < LMetrics.horizontalAdvance(LText)
                               ? LMetrics.elidedText(LText, Qt::ElideRight, std::max(LTextRect.width(), 0))
                               : LText;
    APainter->drawText(LTextRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, LShown);
    APainter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& AIndex) const override
  {
    const int32_t LNode = FTree->Node(AIndex);
    const int32_t LImageWidth = FTree->Images() ? FTree->Images()->Width() : 0;
    // The width is image plus text width; the height is the fixed row height, which
    // setUniformRowHeights relies on.
    return {LImageWidth + (LNode == TXMLTreeNodes::NoNode ? 0 : FTree->NodeWidth(LNode)), FTree->DefaultNodeHeight()};
  }

private:
  TXMLTree* FTree;
};

} // namespace

TXMLTree::TXMLTree(QWidget* AOwner, const TSkinData& ASkinData) : QTreeView(AOwner), FSkinData(ASkinData)
{
  FModel = new TXMLTreeModel(this);
  setModel(FModel);
  setItemDelegate(new TXMLTreeDelegate(this));
  setHeaderHidden(true);
  setUniformRowHeights(true);
  setIndentation(20);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setMouseTracking(true);
  // A selected node looks the same whether the tree has the focus or not.
  QPalette LPalette = palette();
  LPalette.setColor(QPalette::Inactive, QPalette::Highlight, LPalette.color(QPalette::Active, QPalette::Highlight));
  LPalette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                    LPalette.color(QPalette::Active, QPalette::HighlightedText));
  setPalette(LPalette);
  // Text height plus 4; LoadFromXML recomputes this once images may be taller.
  FDefaultNodeHeight = QFontMetrics(CanvasFont(font(), FSkinData)).height() + 4;
}

TVelloc* TXMLTree::Editor() const
{
  // Null when nothing is set or the object is not a TVelloc.
  return qobject_cast<TVelloc*>(FEditor.data());
}

void TXMLTree::SetEditor(TVelloc* AValue)
{
  FEditor = AValue;
}

TMyProgressBar* TXMLTree::ProgressBar() const
{
  return qobject_cast<TMyProgressBar*>(FProgressBar.data());
}

void TXMLTree::SetProgressBar(TMyProgressBar* AValue)
{
  FProgressBar = AValue;
}

void TXMLTree::SetUseExplorerTheme(bool AValue)
{
  if (FUseExplorerTheme == AValue)
    return;
  FUseExplorerTheme = AValue;
  viewport()->update();
}

void TXMLTree::SetImages(TImageList* AValue)
{
  FImages = AValue;
  // The model needs the list too, for its decoration role; a null list gives an empty icon size.
  FModel->SetImages(AValue);
  setIconSize(AValue ? QSize(AValue->Width(), AValue->Height()) : QSize());
}

QString TXMLTree::NodeText(int32_t ANode) const
{
  return Nodes().NodeText(ANode, OptionsContainer().XMLTreeShowNodeChildCount());
}

int32_t TXMLTree::NodeWidth(int32_t ANode) const
{
  const QFontMetrics LMetrics(CanvasFont(font(), FSkinData));
  // Measured with the same canvas font the delegate paints with, so that the size hint matches the
  // drawn text.
  return 2 * TextMargin + LMetrics.horizontalAdvance(NodeText(ANode));
}

void TXMLTree::LoadFromXML(const QString& AXML)
{
  const int32_t LTextHeight = QFontMetrics(CanvasFont(font(), FSkinData)).height();
  // The row height fits the taller of the text and the image, for example 16 and 20 giving 24.
  FDefaultNodeHeight = std::max(LTextHeight, FImages ? FImages->Height() : 0) + 4;

  setUpdatesEnabled(false);
  int64_t LLines = 0;
  // Line breaks are counted exactly as StepChar counts them, so the bar's maximum equals the
  // number of callbacks.
  for (qsizetype I = 0; I < AXML.size(); ++I)
  {
    const QChar LChar = AXML[I];
    if (LChar == u'\n')
      ++LLines;
    else if (LChar == u'\r')
    {
      ++LLines;
      if (I + 1 < AXML.size() && AXML[I + 1] == u'\n')
        ++I;
    }
  }
  // The bar takes a step per line break, but is repainted about ten times a
  // second at most: a huge text would otherwise spend its time painting.
  std::function<void()> LOnLineBreak;
  int64_t LPending = 0;
  QElapsedTimer LSinceShown;
  TMyProgressBar* const LBar = ProgressBar();
  if (LBar)
  {
    LBar->Show(LLines);
    LSinceShown.start();
    // The lambda captures locals by reference, which is only valid because Load runs to completion
    // inside this function.
    LOnLineBreak = [&]
    {
      // The timer is read every 1024 breaks. Example: 5000 breaks inside 100 ms never pass the
      // test, so all 5000 are added by the StepBy after the load.
      if ((++LPending & 1023) == 0 && LSinceShown.elapsed() >= 100)
      {
        LBar->StepBy(LPending);
        LPending = 0;
        LSinceShown.restart();
      }
    };
  }
  try
  {
    FModel->Load(AXML, LOnLineBreak);
  }
  catch (...)
  {
    // The bar is hidden and painting is turned back on before the exception is passed on.
    if (LBar)
      LBar->Hide();
    setUpdatesEnabled(true);
    throw;
  }
  if (LBar)
  {
    if (LPending > 0)
      LBar->StepBy(LPending);
    LBar->Hide();
  }
  // Only the first root is opened; everything else starts collapsed.
  if (FModel->Nodes().RootCount() > 0)
    expand(FModel->index(0, 0));
  setUpdatesEnabled(true);
  // The editor's caret goes back to the beginning after each load.
  if (TVelloc* LEditor = Editor())
    LEditor->MoveCaretToBeginning();
}
