// The property pages of results objects: one class per page, each a model property page made
// with its dialog number and caption. The property server makes each once, on first need.
#pragma once

#include "hostcommon/pages.h"

// A page class: its dialog number and caption. What a page shows is its own DoDataExchange.
#define MRV_PROPERTY_PAGE(name, dialog, caption)      \
  class name : public TsoModelPropertyPage {          \
   public:                                            \
    name() : TsoModelPropertyPage(dialog, caption) {} \
  }

MRV_PROPERTY_PAGE(CQualityObjPage, 1031, "Quality");
MRV_PROPERTY_PAGE(CSrcFileGeneralPage, 204, "General");
MRV_PROPERTY_PAGE(CSrcFileDDPPage, 205, "DDP");
MRV_PROPERTY_PAGE(CSrcFileMCDCPage, 206, "MCDC");
MRV_PROPERTY_PAGE(CComponentGeneralPage, 207, "General");
MRV_PROPERTY_PAGE(CComponentDDPPage, 208, "DDP");
MRV_PROPERTY_PAGE(CComponentMCDCPage, 209, "MCDC");
MRV_PROPERTY_PAGE(CComponentTestDDPPage, 210, "Tests' DDPs");
MRV_PROPERTY_PAGE(CComponentTestMCDCPage, 1035, "Tests' MCDCs");
MRV_PROPERTY_PAGE(CDynFileGeneralPage, 102, "General");
MRV_PROPERTY_PAGE(CDynFileDDPPage, 1033, "DDP");
MRV_PROPERTY_PAGE(CDynFileMCDCPage, 1037, "MCDC");
MRV_PROPERTY_PAGE(CDynFileTestDDPPage, 1039, "Tests' DDPs");
MRV_PROPERTY_PAGE(CDynFileTestMCDCPage, 1041, "Tests' MCDCs");
MRV_PROPERTY_PAGE(CTestGeneralPage, 212, "General");
MRV_PROPERTY_PAGE(CTestCommentPage, 1042, "Comment");
MRV_PROPERTY_PAGE(CTestExecutePage, 215, "Execution");
MRV_PROPERTY_PAGE(CTestDDPPage, 213, "DDP");
MRV_PROPERTY_PAGE(CTestMCDCPage, 214, "MCDC");
MRV_PROPERTY_PAGE(CTestCompDDPPage, 1044, "Components' DDPs");
MRV_PROPERTY_PAGE(CTestCompMCDCPage, 1046, "Components' MCDCs");

#undef MRV_PROPERTY_PAGE
