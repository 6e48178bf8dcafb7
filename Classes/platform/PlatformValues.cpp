/*
 * Single definitions of the shared values: strings start empty, flags false.
 */
#include "platform/PlatformValues.h"

std::string LEVEL_FILE_PATH;
std::string FaceBookID;
std::string FaceBookName;
std::string FaceBookPic;
bool IS_FACEBOOK_HAS_DATA = false;
bool IS_FACEBOOK_LOGIN_FAIL = false;
