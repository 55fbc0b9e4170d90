#include "src/payment/XMLHelper.h"

#include <pugixml.hpp>

void XMLHelper::startParse(std::string_view data) {
    dictionary_ = base::Json::object();
    if (data.size() > kMaxReplyBytes) return;
    pugi::xml_document document;
    // No DOCTYPE is read (so no entity can expand); plain elements, text and CDATA only.
    const unsigned options = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol;
    if (!document.load_buffer(data.data(), data.size(), options, pugi::encoding_utf8)) return;
    const pugi::xml_node root = document.document_element();
    for (const pugi::xml_node child : root.children()) {
        if (child.type() != pugi::node_element) continue;
        dictionary_[child.name()] = child.text().get();
    }
}
