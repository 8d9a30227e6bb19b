#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <cstdint>

class TImageList;

// The shared image lists of the program. SysImageList is the registry of
// file icons, to which the program's own images are appended; the four
// indexes say where they landed. Made once before the main window.
class TDataModuleImages : public QObject
{
  Q_OBJECT

public:
  explicit TDataModuleImages(QObject* AParent = nullptr);
  ~TDataModuleImages() override;

  TImageList* ImageList16 = nullptr;
  TImageList* ImageList20 = nullptr;
  TImageList* ImageList24 = nullptr;
  TImageList* ImageListXMLTree16 = nullptr;
  TImageList* ImageListStatusBar16 = nullptr;
  TImageList* ImageListBookmarks100 = nullptr;
  TImageList* ImageListBookmarks150 = nullptr;
  TImageList* ImageListBookmarks200 = nullptr;
  // Filled by the document tabs.
  TImageList* ImageListBookmarks = nullptr;
  // The process's icon registry (not owned).
  TImageList* SysImageList = nullptr;
  TImageList* SysImageListOriginal = nullptr;

  int32_t ImageIndexNewFile() const { return FImageIndexNewFile; }
  int32_t ImageIndexNewDirectory() const { return FImageIndexNewDirectory; }
  int32_t ImageIndexReopenProperties() const { return FImageIndexReopenProperties; }
  int32_t ImageIndexAIChat() const { return FImageIndexAIChat; }

  // Sizes the registry by the options Scaling and PixelsPerInch and appends
  // the program's six images of that size. Icons the registry gains later
  // come after them, so the indexes keep pointing at the program's images.
  void FillSysImageList();

private:
  int32_t FImageIndexNewFile = -1;
  int32_t FImageIndexNewDirectory = -1;
  int32_t FImageIndexReopenProperties = -1;
  int32_t FImageIndexAIChat = -1;
};

// The one data module; nullptr before it is made.
TDataModuleImages* DataModuleImages();
// Makes the one data module (once), owned by the application object.
TDataModuleImages& CreateDataModuleImages();

// Appends the program's own six images, drawn at the list's size.
void AddProgramImages(TImageList& AList);

// Writes image i of the list as "i.png" in ADirectory, with its alpha, each
// through a temporary file. False when the folder or a file cannot be written.
bool SaveImageListToPNGFiles(const TImageList& AImageList, const QString& ADirectory);
// Replaces the images by the files "0.png" ... of ADirectory; a missing file
// is written first from the list. A file that does not decode or is larger
// than 256 x 256 keeps the list's own image at its index, so no later image
// moves. AFromFile, when given, tells for each index whether its file was
// taken.
void LoadImageListFromPNGFiles(TImageList& AImageList, const QString& ADirectory, QList<bool>* AFromFile = nullptr);
