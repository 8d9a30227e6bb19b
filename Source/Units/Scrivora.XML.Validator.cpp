#include "Scrivora.XML.Validator.h"

#include "RaRuraru.Messages.h"
#include "Scrivora.DataModule.Language.h"
#include "Velloc.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>
#include <mutex>

namespace
{

// What the entity loader of the running validation may read, and what it
// refused. libxml2 keeps the loader process-wide, so it reads these per thread.
struct TLoadState
{
  QString Folder; // the document's folder; empty: nothing is loaded
  QString Refused;
  // Where the first refused entity was referenced.
  int Line = 0;
  int Column = 0;
  // The document's own parser: an entity is read through a parser of its
  // own, while this one still stands at the reference.
  xmlParserCtxtPtr Context = nullptr;
};

thread_local TLoadState* GLoadState = nullptr;

QString LocalPath(const char* AUrl)
{
  const QString LUrl = QString::fromUtf8(AUrl);
  if (LUrl.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
  {
    const QUrl LParsed(LUrl);
    return LParsed.isLocalFile() ? LParsed.toLocalFile() : QString();
  }
  if (LUrl.contains(QLatin1String("://")))
    return QString();
  return LUrl;
}

// Only a ".dtd" file in the document's own folder is read, as the document
// type or a parameter entity of it; everything else, the network, other local
// files and every entity of the text above all, is refused by name. The parser
// reads an entity of the text through a parser of its own.
xmlParserInputPtr LoadEntity(const char* AUrl, const char* AId, xmlParserCtxtPtr AContext)
{
  TLoadState* LState = GLoadState;
  const QString LName = QString::fromUtf8(AUrl ? AUrl : AId ? AId : "");
  if (LState && AUrl && !LState->Folder.isEmpty() && AContext == LState->Context)
  {
    const QString LPath = LocalPath(AUrl);
    const QFileInfo LFile(QDir(LState->Folder).absoluteFilePath(LPath));
    if (!LPath.isEmpty() && LFile.suffix().compare(QLatin1String("dtd"), Qt::CaseInsensitive) == 0 &&
        LFile.absolutePath() == QFileInfo(LState->Folder).absoluteFilePath() && LFile.isFile())
      return xmlNewInputFromFile(AContext, QFile::encodeName(LFile.absoluteFilePath()).constData());
  }
  if (LState && LState->Refused.isEmpty())
  {
    LState->Refused = LName;
    const xmlParserCtxtPtr LContext = LState->Context ? LState->Context : AContext;
    if (LContext && LContext->input)
    {
      LState->Line = LContext->input->line;
      LState->Column = LContext->input->col;
    }
  }
  return nullptr;
}

void InstallLoader()
{
  static std::once_flag GOnce;
  std::call_once(GOnce,
                 []
                 {
                   xmlInitParser();
                   xmlSetExternalEntityLoader(LoadEntity);
                 });
}

struct TFirstError
{
  bool Found = false;
  int Line = 0;
  int Column = 0;
  QString Message;
};

void CollectError(void* AData, xmlErrorPtr AError)
{
  auto* LFirst = static_cast<TFirstError*>(AData);
  // Without a document type there is nothing to validate against: a
  // well-formed document is fine then. An entity that no declaration
  // names is an error here even where the parser only warns (a document
  // with parameter entities).
  if (LFirst->Found || !AError || AError->code == XML_DTD_NO_DTD ||
      (AError->level < XML_ERR_ERROR && AError->code != XML_WAR_UNDECLARED_ENTITY))
    return;
  LFirst->Found = true;
  LFirst->Line = AError->line;
  LFirst->Column = AError->int2;
  LFirst->Message = QString::fromUtf8(AError->message ? AError->message : "").trimmed();
}

// The errors come through CollectError; nothing is printed.
void SilentGenericError(void*, const char*, ...) {}

} // namespace

bool TXMLValidator::ValidateXml(const QStringList& AStrings, const QString& ABaseFileName)
{
  InstallLoader();
  FChar = 0;
  FLine = 0;
  FReason.clear();
  const QByteArray LBytes = AStrings.join(QLatin1Char('\n')).toUtf8();

  TLoadState LState;
  if (!ABaseFileName.isEmpty())
    LState.Folder = QFileInfo(ABaseFileName).absolutePath();
  GLoadState = &LState;
  TFirstError LFirst;
  xmlParserCtxtPtr LContext = xmlNewParserCtxt();
  if (!LContext)
  {
    GLoadState = nullptr;
    throw Exception(QStringLiteral("Out of memory"));
  }
  LState.Context = LContext;
  xmlSetStructuredErrorFunc(&LFirst, CollectError);
  xmlSetGenericErrorFunc(nullptr, SilentGenericError);
  const QByteArray LBase = ABaseFileName.isEmpty() ? QByteArray() : QFile::encodeName(ABaseFileName);
  // The text is handed over as UTF-8 whatever its declaration says.
  xmlDocPtr LDocument =
      xmlCtxtReadMemory(LContext, LBytes.constData(), int(LBytes.size()), LBase.isEmpty() ? nullptr : LBase.constData(),
                        "UTF-8", XML_PARSE_DTDVALID | XML_PARSE_NONET);
  // A refused entity is an error too: the parser only warns that it could
  // not be loaded, and goes on without its text.
  const bool LValid = LDocument && LContext->wellFormed && (LContext->valid || !LDocument->intSubset) &&
                      !LFirst.Found && LState.Refused.isEmpty();
  if (LDocument)
    xmlFreeDoc(LDocument);
  xmlFreeParserCtxt(LContext);
  xmlSetStructuredErrorFunc(nullptr, nullptr);
  xmlSetGenericErrorFunc(nullptr, nullptr);
  GLoadState = nullptr;
  if (LValid)
    return true;
  FLine = LFirst.Line;
  FChar = LFirst.Column;
  if (!LState.Refused.isEmpty())
  {
    FLine = LState.Line;
    FChar = LState.Column;
  }
  if (!LState.Refused.isEmpty())
    FReason = QStringLiteral("The external entity \"%1\" is not loaded: only a DTD file beside the document is read.")
                  .arg(LState.Refused);
  else
    FReason = LFirst.Found ? LFirst.Message : QStringLiteral("The document is not valid.");
  return false;
}

bool ValidateEditorXML(TVelloc* AEditor)
{
  if (!AEditor)
    return false;
  QStringList LLines;
  TVellocLines* LStore = AEditor->Lines();
  for (int32_t i = 0; i < LStore->Count(); ++i)
    LLines.append(LStore->Get(i));
  TXMLValidator LValidator;
  if (LValidator.ValidateXml(LLines, AEditor->FullFilename()))
  {
    ShowInformationMessage(LanguageDataModule().GetConstant(QStringLiteral("DocumentIsValid")));
    return true;
  }
  TVellocTextPosition LPosition;
  LPosition.Char = std::max(LValidator.Char(), 1);
  LPosition.Line = std::max(LValidator.Line() - 1, 0);
  AEditor->SetTextPosition(LPosition);
  ShowErrorMessage(LValidator.Reason());
  return false;
}
