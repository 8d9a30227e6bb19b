/*
 * Keeps a highlighter's element table, built from the editor's colour and font-style tables, and
 * wraps theme changes in the highlighter's loading flag. A load sets the flag in BeginUpdate, lets
 * the JSON importer write the theme into the editor's tables, and ends in EndUpdate. EndUpdate
 * rebuilds the elements, refreshes the attributes, clears the flag and redraws. SetDefaults resets
 * the editor's tables inside the same bracket, and saving hands the editor to the JSON exporter.
 */
#include "Velloc.Highlighter.Colors.h"

#include "Velloc.Colors.h"
#include "Velloc.Fonts.h"
#include "Velloc.Highlighter.Export.JSON.h"
#include "Velloc.Highlighter.Import.JSON.h"
#include "Velloc.Highlighter.h"

#include <QFile>

namespace
{

// One table row: an element name with the ids of its background, foreground and font style.
struct TElementSource
{
  const char* Name;
  TVellocColorId Background;
  TVellocColorId Foreground;
  TVellocFontStyleId Style;
};

// N is both the name string and the middle of the two colour ids, while S names the font style
// separately. For example, ELEMENT(String, StringOfCharacters) gives "String" with
// EditorStringBackground, EditorStringForeground and TVellocFontStyleId::StringOfCharacters.
#define ELEMENT(N, S)                                                                                                  \
  {                                                                                                                    \
#N, TVellocColorId::Editor##N##Background, TVellocColorId::Editor##N##Foreground, TVellocFontStyleId::S            \
  }

// "Editor" is written out because its colour ids have no middle part for the macro to paste.
const TElementSource CElements[] = {
    ELEMENT(AssemblerComment, AssemblerComment),
    ELEMENT(AssemblerReservedWord, AssemblerReservedWord),
    ELEMENT(Attribute, Attribute),
    ELEMENT(Character, Character),
    ELEMENT(Comment, Comment),
    ELEMENT(Directive, Directive),
    {"Editor", TVellocColorId::EditorBackground, TVellocColorId::EditorForeground, TVellocFontStyleId::Editor},
    ELEMENT(HexNumber, HexNumber),
    ELEMENT(HighlightedBlock, HighlightedBlock),
    ELEMENT(HighlightedBlockSymbol, HighlightedBlockSymbol),
    ELEMENT(LogicalOperator, LogicalOperator),
    ELEMENT(Method, Method),
    ELEMENT(MethodItalic, MethodItalic),
    ELEMENT(MethodName, NameOfMethod),
    ELEMENT(Number, Number),
    ELEMENT(ReservedWord, ReservedWord),
    ELEMENT(String, StringOfCharacters),
    ELEMENT(Symbol, Symbol),
    ELEMENT(Value, Value),
    ELEMENT(WebLink, WebLink),
};

#undef ELEMENT

} // namespace

void TVellocHighlighterColors::LoadFromFile(const QString& AFileName)
{
  QFile LFile(AFileName);
  if (!LFile.open(QIODevice::ReadOnly))
    throw EVellocHighlighterException(
        QStringLiteral("Cannot open file \"%1\". %2").arg(AFileName, LFile.errorString()));
  LoadFromStream(LFile, AFileName);
}

void TVellocHighlighterColors::LoadFromStream(QIODevice& AStream, const QString& AFileName)
{
  BeginUpdate();
  try
  {
    // Rewinds so that a stream already read from is parsed from its start.
    AStream.seek(0);
    TVellocHighlighterImportJSON LImport(FOwner);
    LImport.SetFileName(AFileName);
    LImport.ImportColorsFromStream(AStream);
  }
  catch (...)
  {
    // What was applied stays; the highlighter must not stay marked as loading.
    EndUpdate();
    throw;
  }
  // The same EndUpdate runs on success, so both paths leave the highlighter in one state.
  EndUpdate();
}

void TVellocHighlighterColors::SaveToFile(const QString& AFileName)
{
  // Without an editor there are no colour tables to write, so saving fails instead of writing an
  // empty theme.
  if (!FOwner->Editor())
    throw EVellocHighlighterException(QStringLiteral("The highlighter has no editor to save a theme from"));
  TVellocHighlighterExportJSON(FOwner->Editor()).SaveThemeToFile(AFileName);
}

void TVellocHighlighterColors::BeginUpdate()
{
  FOwner->SetLoading(true);
}

void TVellocHighlighterColors::EndUpdate()
{
  // The elements are rebuilt from the new colours before the attributes take their look from them.
  // Only then is loading cleared, and the minimap and sizes recomputed in case fonts changed.
  AddElements();
  FOwner->UpdateAttributes();
  FOwner->SetLoading(false);
  if (IVellocEditorServices* LEditor = FOwner->Editor())
  {
    LEditor->ClearMinimapBuffer();
    LEditor->SizeOrFontChanged(true);
    LEditor->Invalidate();
  }
}

void TVellocHighlighterColors::SetDefaults()
{
  FOwner->SetLoading(true);
  IVellocEditorServices* LEditor = FOwner->Editor();
  if (LEditor)
  {
    if (LEditor->Colors())
      LEditor->Colors()->SetDefaults();
    if (LEditor->Fonts())
      LEditor->Fonts()->SetDefaults();
    if (LEditor->FontStyles())
      LEditor->FontStyles()->SetDefaults();
  }
  AddElements();
  FOwner->UpdateAttributes();
  FOwner->SetLoading(false);
  if (LEditor)
    LEditor->Invalidate();
}

void TVellocHighlighterColors::AddElements()
{
  IVellocEditorServices* LEditor = FOwner->Editor();
  // When any precondition fails, FElements keeps its previous contents.
  if (!LEditor || LEditor->IsDesigning() || !LEditor->Colors() || !LEditor->FontStyles())
    return;
  // Cleared and refilled each time, giving one entry per CElements row, keyed by name.
  FElements.clear();
  for (const TElementSource& LSource : CElements)
  {
    TVellocHighlighterElement LElement;
    LElement.Name = QLatin1String(LSource.Name);
    LElement.Background = LEditor->Colors()->Get(LSource.Background);
    LElement.Foreground = LEditor->Colors()->Get(LSource.Foreground);
    LElement.FontStyles = LEditor->FontStyles()->Get(LSource.Style);
    FElements.insert(LElement.Name, LElement);
  }
}
