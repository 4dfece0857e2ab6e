/*
 * Replaces two libjpeg handlers, so that a fatal error jumps out instead of ending the process.
 */
#include "framework/resources/JpegCommon.h"

#include "framework/base/StringUtil.h"

namespace ImageLib {

namespace {

void OutputMessage(j_common_ptr cinfo)
{
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    Zelk::DebugPrint("libjpeg: %s\n", text);
}

void ErrorExit(j_common_ptr cinfo)
{
    (*cinfo->err->output_message)(cinfo);
    // pub is the first member of JpegErrors, so its address is also that of the whole struct.
    longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->jump, 1);
}

} // namespace

jpeg_error_mgr* SetUpJpegErrors(JpegErrors* errors)
{
    jpeg_error_mgr* mgr = jpeg_std_error(&errors->pub);
    mgr->error_exit = ErrorExit;
    mgr->output_message = OutputMessage;
    return mgr;
}

} // namespace ImageLib
