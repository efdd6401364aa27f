#include "platform/system/FileTypes.h"

#include "platform/base/Collections.h"

#include <ranges>
#include <unordered_map>

namespace FileTypes {
namespace {

struct Family {
    Category category;
    std::string_view extensions;
};

constexpr Family families[] = {
    {Category::video, "mp4 m4v mov qt avi mkv webm wmv asf flv f4v vob mpg mpeg mpe mpv m1v m2v m2t m2ts mts 3gp 3gpp "
                      "3g2 ogv ogm rm rmvb dv dif mxf mjpeg mjpg y4m h264 h265 hevc braw r3d insv lrv wtv"},
    {Category::audio, "mp3 mp2 mpga m4a m4b m4p m4r aac ac3 eac3 dts wav wave bwf w64 aif aiff aifc caf flac ogg oga "
                      "opus spx wma ape mka mid midi amr au snd wv tta mpc ra aa aax dsf dff weba"},
    {Category::image,
     "jpg jpeg jpe jfif png apng gif bmp dib tif tiff heic heics heif hif avif webp jxl jp2 j2k jpf jpx "
     "svg svgz ico icns cur psd psb xcf kra ora ai exr hdr tga pbm pgm ppm pnm pfm pcx dds ktx astc "
     "pict pct sgi xbm xpm qoi mpo dcm fits"},
    // Camera raw
    {Category::image, "dng cr2 cr3 crw nef nrw arw srf sr2 raf orf ori rw2 rwl raw pef srw x3f 3fr fff iiq mos mef mrw "
                      "dcr kdc k25 erf gpr"},
    {Category::archive,
     "zip zipx rar 7z tar gz gzip tgz xz txz bz bz2 tbz tbz2 zst tzst lz lz4 lzma lzo lzh lha z cpio "
     "cpgz pax xar cab arj sit sitx aar jar war ear apk ipa whl deb rpm"},
    {Category::diskImage, "dmg iso img cdr toast udif smi sparseimage squashfs wim nrg"},
    {Category::code,
     "c h cc cp cpp cxx hh hpp hxx m mm s asm swift java kt scala groovy go rs zig cs f f90 pas ada hs ml "
     "el lisp clj erl ex exs dart lua r js mjs cjs py pyw rb pl pm php sh bash zsh csh ksh fish command "
     "applescript scpt mk cmake diff patch json jsonl ndjson geojson ipynb xml xsd xsl xslt gpx kml yaml "
     "yml plist"},
    {Category::document,
     "pdf ps eps xps oxps djvu doc docx docm dot dotx odt ott fodt odg rtf rtfd wpd pages xls xlsx xlsm "
     "xlsb xlt xltx ods ots fods numbers ppt pptx pptm pps ppsx pot potx odp otp fodp key txt text md "
     "markdown rst adoc org tex csv tsv html htm xhtml css mhtml webarchive epub mobi azw3 fb2 cbz cbr "
     "vcf ics srt vtt"},
};

constexpr std::string_view packageExtensions[] = {
    "app",    "bundle",    "plugin",          "mpkg",         "rtfd",     "scptd",  "workflow",
    "docset", "dext",      "systemextension", "xcdatamodeld", "xcresult", "xctest", "mlpackage",
    "lrdata", "lrlibrary", "backupbundle",
};

} // namespace

std::optional<Category> category(std::string_view extension) {
    static const auto byExtension = [] {
        std::unordered_map<std::string_view, Category> table;
        for (const Family& family : families)
            for (auto word : std::views::split(family.extensions, ' '))
                table.try_emplace(std::string_view(word.begin(), word.end()), family.category);
        return table;
    }();
    const auto found = byExtension.find(extension);
    return found == byExtension.end() ? std::nullopt : std::optional(found->second);
}

bool isPackage(std::string_view extension) {
    return contains(packageExtensions, extension);
}

std::span<const std::string_view> installerPackages() {
    static constexpr std::string_view extensions[] = {"deb", "rpm"};
    return extensions;
}

} // namespace FileTypes
