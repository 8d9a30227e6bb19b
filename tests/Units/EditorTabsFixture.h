#pragma once

// The tab manager in this process over a page control with its new-tab page,
// without a settings file, and a folder of its own for the test's files.

#include "MyControl.PageControl.h"
#include "RaRuraru.FileUtils.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Options.Container.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class TEditorTabsFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(FFolder.isValid());
    OptionsContainer().NoIni();
    AppParams.UseIni = false;
    auto* LNewTab = new TsTabSheet();
    LNewTab->SetTabType(TTabType::ttButton);
    LNewTab->SetPageControl(FControl.get());
    FControl->SetActivePage(nullptr);
    FControl->resize(600, 400);
    FControl->show();
    FEditor = std::make_unique<TEditor>(FControl.get(), nullptr);
  }

  void TearDown() override
  {
    OptionsContainer().NoIni();
    FEditor.reset();
  }

  // Writes a file into the test's folder and gives its path.
  QString Write(const QString& AName, const QByteArray& ABytes) const
  {
    const QString LPath = FFolder.filePath(AName);
    QFile LFile(LPath);
    EXPECT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write(ABytes);
    return LPath;
  }

  static QByteArray Read(const QString& APath)
  {
    QFile LFile(APath);
    return LFile.open(QIODevice::ReadOnly) ? LFile.readAll() : QByteArray();
  }

  QTemporaryDir FFolder;
  std::unique_ptr<TMyPageControl> FControl = std::make_unique<TMyPageControl>();
  std::unique_ptr<TEditor> FEditor;
};
