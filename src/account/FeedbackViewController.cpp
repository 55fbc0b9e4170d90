/*
 * Points the shared web page screen at the feedback form, which is a site page and not an API
 * page.
 */
#include "src/account/FeedbackViewController.h"

std::string FeedbackViewController::pageAddress() const {
    return sitePageAddress("aindex.php/passenger_v_1_2/index/feedback");
}
