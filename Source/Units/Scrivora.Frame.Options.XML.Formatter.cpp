/*
 * Declares the XML formatter page of the options dialog, two check boxes kept in the options
 * store. It registers the page by name during static initialisation and builds it as a plain base
 * frame, because the page needs nothing beyond its declaration.
 */
#include "Scrivora.Frame.Options.XML.Formatter.h"

#include "Scrivora.Frame.Options.Base.h"

namespace
{

TOptionPageDeclaration OptionsXMLFormatterFrameDeclaration()
{
  using enum TOptionControl;
  return {TOptionStore::osOptions,
          {
              {.Name = "CheckBoxAlwaysVisible", .Caption = "Always visible", .Option = "XMLFormatterAlwaysVisible"},
              {.Name = "CheckBoxSelectXMLHighlighter",
               .Caption = " Select XML highlighter",
               .Option = "XMLFormatterSelectXMLHighlighter"},
          }};
}

const bool GOptionsXMLFormatterFrameRegistered =
    RegisterOptionPageDeclaration(QStringLiteral("OptionsXMLFormatterFrame"), &OptionsXMLFormatterFrameDeclaration);

} // namespace

TMyOptionsBaseFrame* OptionsXMLFormatterFrame(QWidget* AOwner)
{
  return new TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsXMLFormatterFrame"),
                                 OptionsXMLFormatterFrameDeclaration());
}
