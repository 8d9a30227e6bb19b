/*
 * Builds and keeps the program's shared image lists. The constructor draws the program's own icons
 * with QPainter at each list's size and cuts bookmark images out of a compiled-in strip.
 * FillSysImageList later appends the matching set to the process's icon registry and records where
 * the last four landed. One instance lives in a file-level pointer: CreateDataModuleImages makes
 * it and the destructor clears it. The PNG helpers save a list as numbered files and load it back,
 * keeping each index in place when a file is rejected.
 */
#include "Scrivora.DataModule.Images.h"

#include "ImageList.h"
#include "RaRuraru.Utils.h"
#include "Scrivora.Options.Container.h"

#include <QCoreApplication>
#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>

namespace
{

// Set only by CreateDataModuleImages and reset by that instance's destructor.
TDataModuleImages* GDataModuleImages = nullptr;

// Our own artwork, drawn at the size asked for, under the images' names.
QImage DrawImage(const QString& AName, int32_t AWidth, int32_t AHeight)
{
  QImage LImage(AWidth, AHeight, QImage::Format_ARGB32_Premultiplied);
  LImage.fill(Qt::transparent);
  QPainter LPainter(&LImage);
  LPainter.setRenderHint(QPainter::Antialiasing);
  const qreal W = AWidth;
  const qreal H = AHeight;
  // The stroke width grows with the image, never below 1: 16 px gives 1 and 24 px gives 1.5.
  const qreal LPen = qMax<qreal>(1.0, W / 16.0);
  LPainter.setPen(QPen(QColor(0x55, 0x55, 0x55), LPen));
  const auto LPage = [&](const QColor& AFill)
  {
    // The fold cuts 30 percent of the width off the top-right corner. The two lines below draw its
    // crease.
    const qreal LFold = W * 0.3;
    QPainterPath LPath;
    LPath.moveTo(W * 0.18, H * 0.06);
    LPath.lineTo(W * 0.82 - LFold, H * 0.06);
    LPath.lineTo(W * 0.82, H * 0.06 + LFold);
    LPath.lineTo(W * 0.82, H * 0.94);
    LPath.lineTo(W * 0.18, H * 0.94);
    LPath.closeSubpath();
    LPainter.setBrush(AFill);
    LPainter.drawPath(LPath);
    LPainter.drawLine(QPointF(W * 0.82 - LFold, H * 0.06), QPointF(W * 0.82 - LFold, H * 0.06 + LFold));
    LPainter.drawLine(QPointF(W * 0.82 - LFold, H * 0.06 + LFold), QPointF(W * 0.82, H * 0.06 + LFold));
  };
  // Names are matched by prefix, so sized names such as page_white16 or index24 draw the same
  // shape as their plain forms.
  if (AName.startsWith(u"page_green"))
    LPage(QColor(0xC8, 0xF0, 0xC0));
  else if (AName.startsWith(u"page_white"))
    LPage(Qt::white);
  else if (AName.startsWith(u"tree_add") || AName.startsWith(u"folder_wrench"))
  {
    // A folder; the tree gets a plus, the properties a tool.
    LPainter.setBrush(QColor(0xF0, 0xC8, 0x50));
    LPainter.drawRoundedRect(QRectF(W * 0.06, H * 0.25, W * 0.88, H * 0.62), W * 0.08, W * 0.08);
    LPainter.drawRect(QRectF(W * 0.06, H * 0.15, W * 0.38, H * 0.14));
    LPainter.setPen(
        QPen(AName.startsWith(u"tree_add") ? QColor(0x20, 0x90, 0x20) : QColor(0x50, 0x50, 0x70), LPen * 2));
    if (AName.startsWith(u"tree_add"))
    {
      LPainter.drawLine(QPointF(W * 0.5, H * 0.38), QPointF(W * 0.5, H * 0.78));
      LPainter.drawLine(QPointF(W * 0.3, H * 0.58), QPointF(W * 0.7, H * 0.58));
    }
    else
      LPainter.drawLine(QPointF(W * 0.3, H * 0.8), QPointF(W * 0.72, H * 0.4));
  }
  else if (AName.startsWith(u"index"))
  {
    // A speech bubble: the chat.
    LPainter.setBrush(QColor(0x60, 0x90, 0xE0));
    LPainter.drawRoundedRect(QRectF(W * 0.06, H * 0.1, W * 0.88, H * 0.62), W * 0.2, W * 0.2);
    QPainterPath LTail;
    LTail.moveTo(W * 0.3, H * 0.7);
    LTail.lineTo(W * 0.22, H * 0.94);
    LTail.lineTo(W * 0.5, H * 0.7);
    LPainter.drawPath(LTail);
  }
  else
  {
    // The tree and status images: a tinted square with their letter.
    const QColor LColor = QColor::fromHsv(int(qHash(AName) % 360), 120, 220);
    // The hue comes from the name's hash modulo 360, so each name keeps one colour. The letter is
    // the name's first character, such as the digits of the XML tree list.
    LPainter.setBrush(LColor);
    LPainter.drawRoundedRect(QRectF(W * 0.1, H * 0.1, W * 0.8, H * 0.8), W * 0.15, W * 0.15);
    QFont LFont = LPainter.font();
    // The letter is 60 percent of the height, but at least 6 pixels.
    LFont.setPixelSize(qMax(6, int(H * 0.6)));
    LPainter.setFont(LFont);
    LPainter.setPen(Qt::black);
    LPainter.drawText(QRectF(0, 0, W, H), Qt::AlignCenter, AName.left(1));
  }
  return LImage;
}

// Adds one icon per name, in order, so each name's position becomes its list index.
void AddImages(TImageList* AList, const QStringList& ANames)
{
  for (const QString& LName : ANames)
    AList->Add(QIcon(QPixmap::fromImage(DrawImage(LName, AList->Width(), AList->Height()))));
}

// The editor's bookmark strip, cut into its 14 images and fitted to the size.
void AddBookmarkImages(TImageList* AList)
{
  // If the resource cannot be read, the strip is null and 14 transparent images are still added,
  // so the bookmark indexes stay valid.
  QImage LStrip(QStringLiteral(":/VELLOCBOOKMARKIMAGES"));
  for (int32_t LIndex = 0; LIndex < 14; ++LIndex)
  {
    QImage LImage(AList->Width(), AList->Height(), QImage::Format_ARGB32_Premultiplied);
    LImage.fill(Qt::transparent);
    if (!LStrip.isNull())
    {
      // Each piece is one fourteenth of the strip's width, scaled to fit without distortion and
      // centred in the list's size.
      const int32_t LSide = LStrip.width() / 14;
      const QImage LPiece = LStrip.copy(LIndex * LSide, 0, LSide, LStrip.height())
                                .scaled(AList->Width(), AList->Height(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
      QPainter LPainter(&LImage);
      LPainter.drawImage((LImage.width() - LPiece.width()) / 2, (LImage.height() - LPiece.height()) / 2, LPiece);
    }
    AList->Add(QIcon(QPixmap::fromImage(LImage)));
  }
}

// Renders icon AIndex at the list's size in straight-alpha ARGB32, the form that is saved to PNG.
QImage ListImage(const TImageList& AList, int32_t AIndex)
{
  return AList.Icon(AIndex).pixmap(AList.Width(), AList.Height()).toImage().convertToFormat(QImage::Format_ARGB32);
}

QString PNGName(const QString& ADirectory, int32_t AIndex)
{
  return QDir(ADirectory).filePath(QString::number(AIndex) + QStringLiteral(".png"));
}

// QSaveFile writes to a temporary file and replaces AFileName only on commit. A failed encode
// cancels, leaving any previous file untouched.
bool SavePNG(const QImage& AImage, const QString& AFileName)
{
  QSaveFile LFile(AFileName);
  if (!LFile.open(QIODevice::WriteOnly))
    return false;
  if (!AImage.save(&LFile, "PNG"))
  {
    LFile.cancelWriting();
    return false;
  }
  return LFile.commit();
}

// A user's icon file, or a null image when it is not one we take.
QImage ReadPNG(const QString& AFileName)
{
  // The size is read from the header first, so an invalid or oversized file is rejected without
  // decoding it. A failed read also returns a null image.
  constexpr int32_t KMaxSide = 256;
  QImageReader LReader(AFileName, "PNG");
  const QSize LSize = LReader.size();
  if (!LSize.isValid() || LSize.width() > KMaxSide || LSize.height() > KMaxSide)
    return QImage();
  return LReader.read();
}

} // namespace

TDataModuleImages::TDataModuleImages(QObject* AParent) : QObject(AParent)
{
  // Registers the compiled-in image resource, which must happen before the bookmark strip is read.
  Q_INIT_RESOURCE(Velloc_Images);
  setObjectName(QStringLiteral("DataModuleImages"));
  // Every list made here is a child of this object and is freed with it. SysImageList is the only
  // list not created here.
  const auto LList = [this](const char* AName, int32_t AWidth, int32_t AHeight)
  {
    auto* LResult = new TImageList(AWidth, AHeight, this);
    LResult->setObjectName(QLatin1String(AName));
    return LResult;
  };
  ImageList16 = LList("ImageList16", 16, 16);
  ImageList20 = LList("ImageList20", 20, 20);
  ImageList24 = LList("ImageList24", 24, 24);
  ImageListXMLTree16 = LList("ImageListXMLTree16", 16, 16);
  ImageListStatusBar16 = LList("ImageListStatusBar16", 16, 16);
  // Bookmark sizes for 100, 150 and 200 percent. ImageListBookmarks is left empty at the 100
  // percent size.
  ImageListBookmarks100 = LList("ImageListBookmarks100", 10, 14);
  ImageListBookmarks150 = LList("ImageListBookmarks150", 15, 21);
  ImageListBookmarks200 = LList("ImageListBookmarks200", 20, 28);
  ImageListBookmarks = LList("ImageListBookmarks", 10, 14);
  SysImageListOriginal = LList("SysImageListOriginal", 16, 16);
  SysImageList = &SystemImageList();
  AddImages(ImageList16, {QStringLiteral("page_white"), QStringLiteral("page_white16"), QStringLiteral("page_white"),
                          QStringLiteral("tree_add"), QStringLiteral("tree_add"), QStringLiteral("index16")});
  AddImages(ImageList20,
            {QStringLiteral("page_green_20"), QStringLiteral("page_white_20"), QStringLiteral("page_white_20"),
             QStringLiteral("tree_add20"), QStringLiteral("folder_wrench20"), QStringLiteral("index20")});
  AddImages(ImageList24,
            {QStringLiteral("page_green_24"), QStringLiteral("page_white_24"), QStringLiteral("page_white_24"),
             QStringLiteral("tree_add24"), QStringLiteral("folder_wrench24"), QStringLiteral("index24")});
  // These names match no shape prefix, so they only choose the letter drawn on a tinted square.
  AddImages(ImageListXMLTree16, {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                 QStringLiteral("4"), QStringLiteral("7"), QStringLiteral("8")});
  AddImages(ImageListStatusBar16, {QStringLiteral("a")});
  for (TImageList* LBookmarks : {ImageListBookmarks100, ImageListBookmarks150, ImageListBookmarks200})
    AddBookmarkImages(LBookmarks);
}

TDataModuleImages::~TDataModuleImages()
{
  // Clears the global only when it points at this instance, so deleting another instance leaves it
  // alone.
  if (GDataModuleImages == this)
    GDataModuleImages = nullptr;
}

void TDataModuleImages::FillSysImageList()
{
  const TOptionsContainer& LOptions = OptionsContainer();
  // With scaling on, the registry's current icons are copied aside, the registry is resized, and
  // the same icons are added back at the new size.
  if (LOptions.Scaling() != 0)
  {
    SysImageListOriginal->Clear();
    SysImageListOriginal->SetSize(SysImageList->Width(), SysImageList->Height());
    for (int32_t LIndex = 0; LIndex < SysImageList->Count(); ++LIndex)
      SysImageListOriginal->Add(SysImageList->Icon(LIndex));
    // 16 pixels scaled as the screen is, rounded as integer scaling does.
    const int32_t LPixelsPerInch = qMax(1, LOptions.PixelsPerInch());
    // Rounds 16 x PPI / 96 to the nearest whole number: 96 gives 16, 120 gives 20, 144 gives 24
    // and 168 gives 28. The guard above keeps PPI at 1 or more.
    const int32_t LSide = int32_t((int64_t(16) * LPixelsPerInch + 48) / 96);
    SysImageList->Clear();
    SysImageList->SetSize(LSide, LSide);
    for (int32_t LIndex = 0; LIndex < SysImageListOriginal->Count(); ++LIndex)
      SysImageList->Add(SysImageListOriginal->Icon(LIndex));
  }
  // Any height other than 16 or 20, such as 28, takes the 24-pixel images.
  TImageList* LOwn = SysImageList->Height() == 16   ? ImageList16
                     : SysImageList->Height() == 20 ? ImageList20
                                                    : ImageList24;
  for (int32_t LIndex = 0; LIndex < LOwn->Count(); ++LIndex)
    SysImageList->Add(LOwn->Icon(LIndex));
  const int32_t N = SysImageList->Count();
  // The indexes are the last four of the six images just appended. Calling again appends six more
  // and moves the indexes to the new copies.
  FImageIndexNewFile = N - 4;
  FImageIndexNewDirectory = N - 3;
  FImageIndexReopenProperties = N - 2;
  FImageIndexAIChat = N - 1;
}

void AddProgramImages(TImageList& AList)
{
  // Unsized names, drawn at the size the list already has.
  AddImages(&AList, {QStringLiteral("page_green"), QStringLiteral("page_white"), QStringLiteral("page_white"),
                     QStringLiteral("tree_add"), QStringLiteral("folder_wrench"), QStringLiteral("index")});
}

TDataModuleImages* DataModuleImages()
{
  return GDataModuleImages;
}

TDataModuleImages& CreateDataModuleImages()
{
  // Created once and parented to the application object. Later calls return the same instance.
  if (!GDataModuleImages)
    GDataModuleImages = new TDataModuleImages(QCoreApplication::instance());
  return *GDataModuleImages;
}

bool SaveImageListToPNGFiles(const TImageList& AImageList, const QString& ADirectory)
{
  if (!QDir().mkpath(ADirectory))
    return false;
  bool LResult = true;
  for (int32_t LIndex = 0; LIndex < AImageList.Count(); ++LIndex)
    LResult = SavePNG(ListImage(AImageList, LIndex), PNGName(ADirectory, LIndex)) && LResult;
  return LResult;
}

void LoadImageListFromPNGFiles(TImageList& AImageList, const QString& ADirectory, QList<bool>* AFromFile)
{
  // The built-in icons are copied before Clear because they are the fallback for rejected files.
  const int32_t LCount = AImageList.Count();
  QList<QIcon> LBuiltIn;
  for (int32_t LIndex = 0; LIndex < LCount; ++LIndex)
  {
    LBuiltIn.append(AImageList.Icon(LIndex));
    // A missing file is written from the list, so the folder ends up with a full numbered set. A
    // failed write is ignored here, and the read below then falls back.
    if (!QFileInfo::exists(PNGName(ADirectory, LIndex)))
      SavePNG(ListImage(AImageList, LIndex), PNGName(ADirectory, LIndex));
  }
  if (AFromFile)
    AFromFile->clear();
  AImageList.Clear();
  for (int32_t LIndex = 0; LIndex < LCount; ++LIndex)
  {
    const QImage LImage = ReadPNG(PNGName(ADirectory, LIndex));
    // Count and order stay the same: each index gets its file's image or its own built-in icon.
    AImageList.Add(LImage.isNull() ? LBuiltIn[LIndex] : QIcon(QPixmap::fromImage(LImage)));
    if (AFromFile)
      AFromFile->append(!LImage.isNull());
  }
}
