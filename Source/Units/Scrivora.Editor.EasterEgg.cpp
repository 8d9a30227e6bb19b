/*
 * Turns a new tab into a bare canvas: the editor loses its active-line mark, margins, selection,
 * caret, scroll bars and multi-caret editing, and gets a bold 10-point monospaced font. The tab
 * sheet then takes ownership of a TEasterEgg built on that editor, and the editor gets the focus.
 */
#include <QFont>
#include <QFontInfo>
#include <QScopeGuard>

#include "Scrivora.EasterEgg.h"
#include "Scrivora.Editor.h"
#include "Velloc.ActiveLine.h"
#include "Velloc.Caret.MultiEdit.h"
#include "Velloc.Caret.h"
#include "Velloc.Fonts.h"
#include "Velloc.LeftMargin.h"
#include "Velloc.RightMargin.h"
#include "Velloc.Scroll.h"
#include "Velloc.Selection.h"
#include "Velloc.h"

void TEditor::EasterEgg()
{
  FProcessing = true;
  // FProcessing is set for the whole call, and the guard clears it on every exit, including the
  // early return when no tab or editor was made.
  const auto LCleanUp = qScopeGuard([this] { FProcessing = false; });
  TEditorOpenParams LParams = TEditorOpenParams::New();
  // Named, but no file of that name is read.
  LParams.Caption = QStringLiteral("Easter.egg");
  TsTabSheet* LTabSheet = CreateTabSheet(LParams);
  if (!LTabSheet || !LTabSheet->Editor())
    return;
  TVelloc* LEditor = LTabSheet->Editor();
  LEditor->SetFullFilename(LParams.Caption);
  LEditor->ActiveLine()->SetVisible(false);
  LEditor->LeftMargin()->SetVisible(false);
  LEditor->RightMargin()->SetVisible(false);
  LEditor->Selection()->SetVisible(false);
  LEditor->Caret()->SetVisible(false);
  LEditor->Scroll()->SetBars(TScrollStyle::ssNone);
  LEditor->Caret()->MultiEdit()->SetActive(false);
  // No "Terminal" here: the first monospaced family stands in.
  QFont LWanted(QStringLiteral("Terminal"));
  LWanted.setStyleHint(QFont::Monospace);
  TFont LFont;
  // The editor's current text font is copied first, so only the name, size and style set below
  // differ from it.
  LFont.Assign(*LEditor->Fonts()->Text());
  LFont.SetName(QFontInfo(LWanted).family());
  LFont.SetSize(10);
  LFont.SetStyle(TFontStyles{TFontStyle::fsBold});
  LEditor->Fonts()->SetText(LFont);
  LTabSheet->SetEasterEgg(std::make_unique<TEasterEgg>(LEditor));
  LEditor->setFocus();
}
