/*
 * Checks TIniPersist, which maps members of an options object to INI keys through a static table
 * the class supplies. Each table entry is built by a chained Add call and names a section, key and
 * default text, plus either a member pointer or a getter and setter, and a list of names for enums
 * and sets. Inherit splices a base class's table in at that point. Load fills every member from
 * the file or from its default and returns the keys whose stored text failed to convert. Save
 * writes every entry in table order, and NoIniFile applies only the defaults.
 */
#include "FoundationTestSupport.h"
#include "RaRuraru.IniFile.h"
#include "RaRuraru.IniPersist.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

enum class TLayout : uint8_t
{
  loNone,
  loLeft,
  loRight
};
enum class TPart : uint8_t
{
  paHeader,
  paBody,
  paFooter
};
using TParts = TSet<TPart, uint8_t>;

class TBaseOptions
{
public:
  QString Font;

  static const TIniPersistTable<TBaseOptions>& IniPersistTable()
  {
    static const TIniPersistTable<TBaseOptions> LTable =
        TIniPersistTable<TBaseOptions>().Add("Options", "Font", "Consolas", &TBaseOptions::Font);
    return LTable;
  }
};

class TTestOptions : public TBaseOptions
{
public:
  // A property whose accessors shape what is stored.
  QString Highlighter() const { return FHighlighter; }
  // Strips a leading "MS-DOS ", so a value set through here never carries it into the file.
  void SetHighlighter(const QString& AValue) { FHighlighter = AValue.startsWith("MS-DOS ") ? AValue.mid(7) : AValue; }

  bool Wrap = false;
  int32_t TabWidth = 0;
  uint32_t Delay = 0;
  TLayout Layout = TLayout::loNone;
  bool Visible = false;
  TParts Parts;
  QChar Outline;
  double Ratio = 0;
  int64_t Big = 0;
  // The initializer x is replaced by the table's empty default whenever defaults are applied.
  QString Empty = "x";

  static const TIniPersistTable<TTestOptions>& IniPersistTable()
  {
    // Names listed in the same order as the enum's values; stored text is matched against them.
    static const QStringList LLayouts({"loNone", "loLeft", "loRight"});
    static const QStringList LParts({"paHeader", "paBody", "paFooter"});
    // Table order is the file order Save uses: Highlighter first, then the inherited Font, then
    // the rest.
    static const TIniPersistTable<TTestOptions> LTable =
        TIniPersistTable<TTestOptions>()
            .Add("Options", "Highlighter", "Text", &TTestOptions::Highlighter, &TTestOptions::SetHighlighter)
            .Inherit(TBaseOptions::IniPersistTable())
            .Add("Options", "Wrap", "True", &TTestOptions::Wrap)
            .Add("Options", "TabWidth", "2", &TTestOptions::TabWidth)
            .Add("Options", "Delay", "500", &TTestOptions::Delay)
            .Add("Options", "Layout", "loLeft", &TTestOptions::Layout, LLayouts)
            .Add("Options", "Visible", "False", &TTestOptions::Visible)
            .Add("Options", "Parts", "[paHeader,paFooter]", &TTestOptions::Parts, LParts)
            .Add("Options", "Outline", ".", &TTestOptions::Outline)
            .Add("Other", "Ratio", "0.5", &TTestOptions::Ratio)
            .Add("Other", "Big", "0", &TTestOptions::Big)
            .Add("Other", "Empty", "", &TTestOptions::Empty);
    return LTable;
  }

private:
  QString FHighlighter;
};

class IniPersistTest : public ::testing::Test
{
protected:
  QString Write(const QByteArray& AText)
  {
    QFile LFile(FDir.filePath("options.ini"));
    EXPECT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write(AText);
    return LFile.fileName();
  }
  static QByteArray Read(const QString& APath)
  {
    QFile LFile(APath);
    return LFile.open(QIODevice::ReadOnly) ? LFile.readAll() : QByteArray();
  }

  QTemporaryDir FDir;
};

TEST_F(IniPersistTest, MissingKeysLoadTheirDefaults)
{
  TTestOptions LOptions;
  // A missing file gives no failures and every default, and loading does not create it.
  EXPECT_TRUE(TIniPersist::Load(FDir.filePath("none.ini"), LOptions).isEmpty());
  EXPECT_EQ(LOptions.Highlighter(), "Text");
  EXPECT_EQ(LOptions.Font, "Consolas");
  EXPECT_TRUE(LOptions.Wrap);
  EXPECT_EQ(LOptions.TabWidth, 2);
  EXPECT_EQ(LOptions.Delay, 500u);
  EXPECT_EQ(LOptions.Layout, TLayout::loLeft);
  EXPECT_FALSE(LOptions.Visible);
  EXPECT_EQ(LOptions.Parts, TParts({TPart::paHeader, TPart::paFooter}));
  EXPECT_EQ(LOptions.Outline, QChar(u'.'));
  EXPECT_EQ(LOptions.Ratio, 0.5);
  EXPECT_EQ(LOptions.Empty, "");
  EXPECT_FALSE(QFileInfo::exists(FDir.filePath("none.ini")));

  TTestOptions LDefaults;
  // NoIniFile applies the same defaults without any file.
  TIniPersist::NoIniFile(LDefaults);
  EXPECT_EQ(LDefaults.Layout, TLayout::loLeft);
  EXPECT_EQ(LDefaults.TabWidth, 2);
}

TEST_F(IniPersistTest, StoredTextsConvertByKind)
{
  struct TCase
  {
    const char* Key;
    const char* Text;
    std::function<bool(const TTestOptions&)> Check;
  };
  // Booleans accept 0/1 and true/false in any case; integers accept hex and True (as 1); enum
  // names match without regard to case; a set accepts one bare name, blanks inside brackets, or an
  // empty [].
  const TCase LCases[] = {
      {"Wrap", "0", [](const TTestOptions& O) { return !O.Wrap; }},
      {"Wrap", "FALSE", [](const TTestOptions& O) { return !O.Wrap; }},
      {"Visible", "1", [](const TTestOptions& O) { return O.Visible; }},
      {"Visible", "true", [](const TTestOptions& O) { return O.Visible; }},
      {"TabWidth", "0x1F", [](const TTestOptions& O) { return O.TabWidth == 31; }},
      {"TabWidth", "$10", [](const TTestOptions& O) { return O.TabWidth == 16; }},
      {"TabWidth", "True", [](const TTestOptions& O) { return O.TabWidth == 1; }},
      {"TabWidth", "-3", [](const TTestOptions& O) { return O.TabWidth == -3; }},
      {"Delay", "4294967295", [](const TTestOptions& O) { return O.Delay == 4294967295u; }},
      {"Layout", "LORIGHT", [](const TTestOptions& O) { return O.Layout == TLayout::loRight; }},
      {"Parts", "paBody", [](const TTestOptions& O) { return O.Parts == TParts({TPart::paBody}); }},
      {"Parts", "[ paBody , paHeader ]",
       [](const TTestOptions& O) {
         return O.Parts == TParts({TPart::paBody, TPart::paHeader});
       }},
      {"Parts", "[]", [](const TTestOptions& O) { return O.Parts.IsEmpty(); }},
      {"Outline", "#", [](const TTestOptions& O) { return O.Outline == QChar(u'#'); }},
      {"Highlighter", "MS-DOS Batch", [](const TTestOptions& O) { return O.Highlighter() == "Batch"; }},
  };
  for (const TCase& LCase : LCases)
  {
    // Each case is a one-key file, so every other member takes its default.
    const QString LPath = Write(QByteArray("[Options]\r\n") + LCase.Key + "=" + LCase.Text + "\r\n");
    TTestOptions LOptions;
    EXPECT_TRUE(TIniPersist::Load(LPath, LOptions).isEmpty()) << LCase.Key << "=" << LCase.Text;
    EXPECT_TRUE(LCase.Check(LOptions)) << LCase.Key << "=" << LCase.Text;
  }
}

TEST_F(IniPersistTest, BadValueFallsBackAndLaterMembersStillLoad)
{
  const QString LPath = Write("[Options]\r\nWrap=False\r\nTabWidth=abc\r\nDelay=-1\r\nLayout=loSideways\r\n"
                              "Visible=True\r\nParts=[paBody,paNope]\r\nOutline=#\r\n[Other]\r\nRatio=x\r\nBig=7\r\n");
  TTestOptions LOptions;
  // Each failed key falls back to its default and is reported in table order, while later members
  // still load: -1 does not fit the unsigned Delay, loSideways and paNope are unknown names, and
  // abc and x are not numbers.
  EXPECT_EQ(TIniPersist::Load(LPath, LOptions), QStringList({"TabWidth", "Delay", "Layout", "Parts", "Ratio"}));
  // A character option holding more than one character falls back too,
  // rather than being cut to its first.
  TTestOptions LLong;
  EXPECT_EQ(TIniPersist::Load(Write("[Options]\r\nOutline=->\r\n"), LLong), QStringList({"Outline"}));
  EXPECT_EQ(LLong.Outline, QChar(u'.'));
  EXPECT_FALSE(LOptions.Wrap);
  EXPECT_EQ(LOptions.TabWidth, 2);
  EXPECT_EQ(LOptions.Delay, 500u);
  EXPECT_EQ(LOptions.Layout, TLayout::loLeft);
  EXPECT_TRUE(LOptions.Visible);
  EXPECT_EQ(LOptions.Parts, TParts({TPart::paHeader, TPart::paFooter}));
  EXPECT_EQ(LOptions.Outline, QChar(u'#'));
  EXPECT_EQ(LOptions.Ratio, 0.5);
  // Big loads from Other even though Ratio failed just before it.
  EXPECT_EQ(LOptions.Big, 7);
}

TEST_F(IniPersistTest, SaveWritesEveryMemberInOrderAndOnlyOnChange)
{
  const QString LPath = FDir.filePath("saved.ini");
  TTestOptions LOptions;
  TIniPersist::NoIniFile(LOptions);
  LOptions.SetHighlighter("MS-DOS Batch");
  LOptions.Big = -5;
  // The file is created with a mark, the Options entries, an empty line and then Other; the setter
  // has already stored Batch, and the empty member is written as Empty=.
  TIniPersist::Save(LPath, LOptions);
  EXPECT_EQ(Read(LPath), "\xEF\xBB\xBF[Options]\r\nHighlighter=Batch\r\nFont=Consolas\r\nWrap=True\r\nTabWidth=2\r\n"
                         "Delay=500\r\nLayout=loLeft\r\nVisible=False\r\nParts=[paHeader,paFooter]\r\nOutline=.\r\n"
                         "\r\n[Other]\r\nRatio=0.5\r\nBig=-5\r\nEmpty=\r\n");
  const QDateTime LOld = SetOldModificationTime(LPath);
  ASSERT_TRUE(LOld.isValid());
  TTestOptions LLoaded;
  // Loading and saving equal values leaves the modification time unchanged.
  TIniPersist::Load(LPath, LLoaded);
  TIniPersist::Save(LPath, LLoaded);
  EXPECT_EQ(QFileInfo(LPath).lastModified(), LOld);
  LLoaded.TabWidth = 8;
  // Only now does a value differ, so the file is rewritten.
  TIniPersist::Save(LPath, LLoaded);
  TIniFile LIni(LPath);
  EXPECT_EQ(LIni.ReadString("Options", "TabWidth", ""), "8");
}

TEST_F(IniPersistTest, UnsupportedMemberTypeRaises)
{
  struct TOdd
  {
    QStringList List;
  };
  // Add accepts a member type the persister cannot convert; it is rejected only when the table is
  // used.
  TIniPersistTable<TOdd> LTable;
  LTable.Add("Options", "List", "", &TOdd::List);
  TOdd LOdd;
  try
  {
    TIniPersist::NoIniFile(&LOdd, LTable.Members());
    FAIL() << "no exception";
  }
  catch (const EIniPersist& E)
  {
    EXPECT_EQ(E.Message(), "Type not Supported");
  }
  // Save rejects the type as well.
  EXPECT_THROW(TIniPersist::Save(FDir.filePath("odd.ini"), &LOdd, LTable.Members()), EIniPersist);
}

TEST(IniValueAttributeTest, BooleanFlagFollowsTheDefault)
{
  // The flag is set when the default text is a boolean word, true or false, in any case; a numeral
  // or an empty default leaves it clear.
  EXPECT_TRUE(IniValueAttribute("S", "K", "TRUE").BooleanValue());
  EXPECT_TRUE(IniValueAttribute("S", "K", "false").BooleanValue());
  EXPECT_FALSE(IniValueAttribute("S", "K", "1").BooleanValue());
  EXPECT_FALSE(IniValueAttribute("S", "K", "").BooleanValue());
}

} // namespace
