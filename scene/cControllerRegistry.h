#pragma once
#include "core/XmlHelpers.h"

#include <string>

// The controller files of the run, each read and parsed once: LoadController builds every
// controller from the document kept here. A file that did not load stays registered as not
// loaded, so it is not read again.
class cControllerRegistry {
public:
    // Loads the file into the registry unless it is there (while a location loads).
    static void Preload(const std::string& file);
    // The registered document of the file, loading it on first use; never null.
    static stXmlDoc* Get(const std::string& file);
    // At shutdown: frees every document, destroys every pooled controller and closes the
    // pool, so that later releases destroy their controller.
    static void Clear();
    static size_t Count();
};
