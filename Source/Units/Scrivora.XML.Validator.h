#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

class TVelloc;

// Checks that an XML document is well-formed and, when it names a document
// type, valid against it. Nothing is fetched from the network and no
// external entity is read: only a DTD file beside the document is loaded.
class TXMLValidator
{
public:
  // ABaseFileName is the document's file, by which a DTD beside it is
  // found; without one, no external DTD is loaded.
  bool ValidateXml(const QStringList& AStrings, const QString& ABaseFileName = QString());

  // Where the first error was found (line from 1, character from 1) and why.
  int32_t Char() const { return FChar; }
  int32_t Line() const { return FLine; }
  const QString& Reason() const { return FReason; }

private:
  int32_t FChar = 0;
  int32_t FLine = 0;
  QString FReason;
};

// Validates the editor's text and tells the user: "DocumentIsValid", or the
// reason, with the caret moved to the error.
bool ValidateEditorXML(TVelloc* AEditor);
