#pragma once

#include "Scrivora.Dialog.Base.h"
#include "Velloc.Types.h"

#include <functional>

class QAction;
class QListView;
class QStandardItemModel;

// The translated name of a search engine; "Unknown search engine" for any
// other value.
QString GetSearchEngineName(TVellocSearchEngine ASearchEngine);

// A borderless list that picks the search engine, shown at the mouse.
class TMyPopupSearchEngineDialog : public TMyForm
{
  Q_OBJECT

public:
  explicit TMyPopupSearchEngineDialog(QWidget* AOwner = nullptr);

  void Execute();
  // Shows the popup at AGlobalPos.
  void Popup(const QPoint& AGlobalPos);
  bool EscClose() const { return FEscClose; }

  std::function<void(QObject* ASender, TVellocSearchEngine& ASearchEngine)> OnGetSelectSearchEngine;
  std::function<void(QObject* ASender, TVellocSearchEngine ASearchEngine)> OnSelectSearchEngine;
  std::function<void(QObject* ASender, bool ASkipMenuShowing)> OnPopupClose;

  QAction* ActionClose;
  QListView* VirtualDrawTree;

protected:
  void showEvent(QShowEvent* AEvent) override;
  void hideEvent(QHideEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  void Fill();
  void SelectCurrent();

  bool FEscClose = false;
  TVellocSearchEngine FSelectSearchEngine = TVellocSearchEngine::seNormal;
  QStandardItemModel* FModel;
};
