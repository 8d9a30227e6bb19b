#pragma once

#include "Scrivora.Form.Options.Pages.h"
#include "Scrivora.Frame.Options.Base.h"
#include "Scrivora.Options.Container.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

// One registered page of the options dialog as the dialog shows it, on the
// options as they are stored now, and the steps a person takes on it.
class TOptionPageFixture : public ::testing::Test
{
protected:
  explicit TOptionPageFixture(QSize AHostSize = QSize(500, 1000)) : FHostSize(AHostSize) {}

  void SetUp() override
  {
    OptionsContainer().NoIni();
    FHost.resize(FHostSize);
    FHost.setLayout(new QVBoxLayout);
    FHost.show();
  }
  void TearDown() override
  {
    FPage.reset();
    OptionsContainer().NoIni();
  }

  TMyOptionsBaseFrame* Open(int AIndex)
  {
    FPage.reset(CreateOptionPage(AIndex, &FHost));
    EXPECT_NE(FPage, nullptr) << AIndex;
    if (FPage)
    {
      FHost.layout()->addWidget(FPage.get());
      FPage->ShowFrame(false);
    }
    return FPage.get();
  }
  void Ok() { FPage->Finish(true, nullptr); }
  template <typename T = QWidget> T* Get(const QString& AName)
  {
    T* LControl = FPage->findChild<T*>(AName);
    EXPECT_NE(LControl, nullptr) << AName.toStdString();
    return LControl;
  }
  // Everything selected and typed over; an empty text only deletes.
  void Retype(const QString& AName, const QString& AText)
  {
    QWidget* LControl = Get(AName);
    LControl->setFocus();
    QTest::keyClick(LControl, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(LControl, Qt::Key_Backspace);
    if (!AText.isEmpty())
      QTest::keyClicks(LControl, AText);
  }
  // On the box of a check box or radio button: the widget may be wider
  // than its text.
  void Click(const QString& AName)
  {
    QAbstractButton* LButton = Get<QAbstractButton>(AName);
    QTest::mouseClick(LButton, Qt::LeftButton, {}, QPoint(6, LButton->height() / 2));
  }
  // The item picked by the keyboard: Home, then Down AIndex times.
  void Choose(const QString& AName, int AIndex)
  {
    auto* LCombo = Get<QComboBox>(AName);
    LCombo->setFocus();
    QTest::keyClick(LCombo, Qt::Key_Home);
    for (int LStep = 0; LStep < AIndex; ++LStep)
      QTest::keyClick(LCombo, Qt::Key_Down);
  }
  void Choose(const QString& AName, const QString& AText)
  {
    const int LIndex = Get<QComboBox>(AName)->findText(AText);
    ASSERT_GE(LIndex, 0) << AText.toStdString();
    Choose(AName, LIndex);
  }
  static QString Stored(const QString& AName) { return ReadOptionText(TOptionStore::osOptions, AName); }
  static void Store(const QString& AName, const QString& AText)
  {
    WriteOptionText(TOptionStore::osOptions, AName, AText);
  }
  static QStringList Items(const QComboBox* ACombo)
  {
    QStringList LItems;
    for (int I = 0; I < ACombo->count(); ++I)
      LItems.append(ACombo->itemText(I));
    return LItems;
  }

  QSize FHostSize;
  QWidget FHost;
  std::unique_ptr<TMyOptionsBaseFrame> FPage;
};
