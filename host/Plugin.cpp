#include "host/Plugin.h"

#include "host/ForeignModule.h"
#include "host/Library.h"
#include "vst/CopyText.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace host {

namespace {

using vst::VstIntPtr;

// The instance whose entry is running on this thread: plug-ins call back
// before the host could store itself in the record's `user` field.
thread_local Plugin* tLoading = nullptr;
// Set while this thread is inside a processing call (answers the process level).
thread_local bool tInProcess = false;

using Entry = vst::AEffect* (*)(vst::audioMasterCallback);

// Hosts pass generous buffers; plug-ins sometimes overrun the nominal sizes.
constexpr std::size_t kTextBuffer = 512;

std::string trimLower(const std::string& s)
{
    auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    auto e = s.find_last_not_of(" \t");
    std::string r = s.substr(b, e - b + 1);
    for (char& c : r)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

// The first of count entries whose name (nameOf(i)), trimmed and in lower
// case, matches name so compared; -1 for none or a blank name.
template <typename NameOf>
int findByName(const std::string& name, int count, NameOf nameOf)
{
    const std::string want = trimLower(name);
    if (want.empty())
        return -1;
    for (int i = 0; i < count; ++i)
        if (trimLower(nameOf(i)) == want)
            return i;
    return -1;
}

void fillArrangement(vst::VstSpeakerArrangement& a, int channels)
{
    a = {};
    a.numChannels = channels;
    a.type = channels == 1   ? vst::kSpeakerArrMono
             : channels == 2 ? vst::kSpeakerArrStereo
                             : vst::kSpeakerArrUserDefined;
    for (int i = 0; i < std::min(channels, 8); ++i)
        a.speakers[i].type = channels == 1   ? vst::kSpeakerM
                             : channels == 2 ? (i == 0 ? vst::kSpeakerL : vst::kSpeakerR)
                                             : vst::kSpeakerUndefined;
}

class ProcessScope {
public:
    ProcessScope() { tInProcess = true; }
    ~ProcessScope() { tInProcess = false; }
};

} // namespace

Plugin::Plugin(const std::string& modulePath, const HostConfig& config)
    : config_(config), sampleRate_(config.sampleRate), blockSize_(config.blockSize)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // Paths are UTF-8 on every system.
    const fs::path given(reinterpret_cast<const char8_t*>(modulePath.c_str()));
    fs::path p = fs::absolute(given, ec);
    const auto utf8 = [](const fs::path& q) {
        const std::u8string s = q.u8string();
        return std::string(s.begin(), s.end());
    };
    path_ = ec ? modulePath : utf8(p);
    directory_ = utf8(p.parent_path());

    const fs::file_status st = fs::status(p, ec);
    if (ec || !fs::exists(st))
        throw HostError(HostError::Kind::FileMissing, "cannot open '" + modulePath + "': no such file");
    if (fs::is_directory(st))
        throw HostError(HostError::Kind::FileMissing, "cannot open '" + modulePath + "': it is a directory");
    if (!fs::is_regular_file(st))
        throw HostError(HostError::Kind::FileMissing,
                        "cannot open '" + modulePath + "': it is not a regular file");
    if (!std::ifstream(p, std::ios::binary))
        throw HostError(HostError::Kind::FileMissing, "cannot open '" + modulePath + "': permission denied");

    if (const std::string foreign = foreignModuleReason(path_); !foreign.empty())
        throw HostError(HostError::Kind::NotSharedObject,
                        "'" + modulePath + "' is not a loadable VST 2.4 module (" + foreign + ")");
    std::string why;
    module_.reset(openLibrary(path_, why));
    if (!module_) {
        throw HostError(HostError::Kind::NotSharedObject,
                        "'" + modulePath + "' is not a loadable VST 2.4 module (" + why + ")");
    }

    void* sym = librarySymbol(module_.get(), "VSTPluginMain");
    if (!sym)
        sym = librarySymbol(module_.get(), "main");
    if (!sym) {
        throw HostError(HostError::Kind::NoEntryPoint,
                        "'" + modulePath + "' is not a VST 2.4 plug-in (no VSTPluginMain or main entry)");
    }
    Entry entry = nullptr;
    static_assert(sizeof(entry) == sizeof(sym));
    std::memcpy(&entry, &sym, sizeof(entry));

    Plugin* previous = tLoading;
    tLoading = this;
    vst::AEffect* e = entry(&Plugin::callback);
    tLoading = previous;
    if (!e) {
        throw HostError(HostError::Kind::EntryReturnedNull,
                        "'" + modulePath + "': the plug-in's entry returned no instance");
    }
    if (e->magic != vst::kEffectMagic || !e->dispatcher) {
        throw HostError(HostError::Kind::BadMagic,
                        "'" + modulePath + "' is not a VST 2.4 plug-in (bad magic in its effect record)");
    }
    effect_ = e;
    latency_.store(e->initialDelay, std::memory_order_relaxed);
    effect_->user = this;

    // Sized here so that processBlocks does not allocate on the audio thread.
    inPtrs_.assign(static_cast<std::size_t>(std::max(0, effect_->numInputs)), nullptr);
    outPtrs_.assign(static_cast<std::size_t>(std::max(0, effect_->numOutputs)), nullptr);

    dispatch(vst::effOpen);
    dispatch(vst::effSetSampleRate, 0, 0, nullptr, sampleRate_);
    dispatch(vst::effSetBlockSize, 0, blockSize_);
}

Plugin::~Plugin()
{
    if (editorOpen_)
        editClose();
    if (resumed_)
        suspend();
    dispatch(vst::effClose);
    effect_ = nullptr;
    // module_ unloads the code last.
}

void Plugin::CloseModule::operator()(void* handle) const { closeLibrary(handle); }

VstIntPtr Plugin::dispatch(vst::int32 opcode, vst::int32 index, VstIntPtr value, void* ptr, float opt) const
{
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

std::string Plugin::text(vst::int32 opcode, vst::int32 index) const
{
    char buf[kTextBuffer] = {};
    dispatch(opcode, index, 0, buf);
    buf[kTextBuffer - 1] = '\0';
    return buf;
}

std::string Plugin::effectName() const { return text(vst::effGetEffectName); }
std::string Plugin::vendorString() const { return text(vst::effGetVendorString); }
std::string Plugin::productString() const { return text(vst::effGetProductString); }
int Plugin::vendorVersion() const { return static_cast<int>(dispatch(vst::effGetVendorVersion)); }
int Plugin::vstVersion() const { return static_cast<int>(dispatch(vst::effGetVstVersion)); }
int Plugin::plugCategory() const { return static_cast<int>(dispatch(vst::effGetPlugCategory)); }
int Plugin::tailSize() const { return static_cast<int>(dispatch(vst::effGetTailSize)); }

std::string Plugin::uniqueIdText() const
{
    auto id = static_cast<std::uint32_t>(effect_->uniqueID);
    std::string s(4, '.');
    for (int i = 0; i < 4; ++i) {
        auto c = static_cast<unsigned char>(id >> (24 - 8 * i));
        if (std::isprint(c))
            s[static_cast<std::size_t>(i)] = static_cast<char>(c);
    }
    return s;
}

int Plugin::canDo(const std::string& what) const
{
    std::string s = what;
    return static_cast<int>(dispatch(vst::effCanDo, 0, 0, s.data()));
}

void Plugin::setSampleRate(float hz)
{
    sampleRate_ = hz;
    dispatch(vst::effSetSampleRate, 0, 0, nullptr, hz);
}

void Plugin::setBlockSize(int frames)
{
    blockSize_ = frames;
    dispatch(vst::effSetBlockSize, 0, frames);
}

void Plugin::resume()
{
    dispatch(vst::effMainsChanged, 0, 1);
    dispatch(vst::effStartProcess);
    latency_.store(effect_->initialDelay, std::memory_order_relaxed);
    resumed_ = true;
}

void Plugin::suspend()
{
    dispatch(vst::effStopProcess);
    dispatch(vst::effMainsChanged, 0, 0);
    resumed_ = false;
}

bool Plugin::setSpeakerArrangement(int inputChannels, int outputChannels)
{
    // The record holds eight speakers; more would make the plug-in read past it.
    if (inputChannels < 0 || inputChannels > 8 || outputChannels < 0 || outputChannels > 8)
        return false;
    fillArrangement(inArr_, inputChannels);
    fillArrangement(outArr_, outputChannels);
    return dispatch(vst::effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&inArr_), &outArr_) != 0;
}

bool Plugin::getSpeakerArrangement(int& inputChannels, int& outputChannels) const
{
    vst::VstSpeakerArrangement* in = nullptr;
    vst::VstSpeakerArrangement* out = nullptr;
    if (dispatch(vst::effGetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out) == 0 || !in ||
        !out)
        return false;
    inputChannels = in->numChannels;
    outputChannels = out->numChannels;
    return true;
}

float Plugin::getParameter(int index) const
{
    if (index < 0 || index >= effect_->numParams || !effect_->getParameter)
        return 0.0f;
    return effect_->getParameter(effect_, index);
}

void Plugin::setParameter(int index, float normalized) const
{
    if (index < 0 || index >= effect_->numParams || !effect_->setParameter)
        return;
    effect_->setParameter(effect_, index, normalized);
}

std::string Plugin::parameterName(int index) const
{
    return index < 0 || index >= effect_->numParams ? std::string() : text(vst::effGetParamName, index);
}

std::string Plugin::parameterLabel(int index) const
{
    return index < 0 || index >= effect_->numParams ? std::string() : text(vst::effGetParamLabel, index);
}

std::string Plugin::parameterDisplay(int index) const
{
    return index < 0 || index >= effect_->numParams ? std::string() : text(vst::effGetParamDisplay, index);
}

bool Plugin::canBeAutomated(int index) const
{
    return index >= 0 && index < effect_->numParams && dispatch(vst::effCanBeAutomated, index) != 0;
}

bool Plugin::string2parameter(int index, const std::string& text) const
{
    if (index < 0 || index >= effect_->numParams)
        return false;
    char buf[kTextBuffer] = {};
    vst::copyText(buf, text.c_str());
    return dispatch(vst::effString2Parameter, index, 0, buf) != 0;
}

int Plugin::findParameter(const std::string& name) const
{
    return findByName(name, effect_->numParams, [this](int i) { return parameterName(i); });
}

int Plugin::program() const { return static_cast<int>(dispatch(vst::effGetProgram)); }

void Plugin::setProgram(int index)
{
    dispatch(vst::effBeginSetProgram);
    dispatch(vst::effSetProgram, 0, index);
    dispatch(vst::effEndSetProgram);
}

std::string Plugin::programName() const { return text(vst::effGetProgramName); }

void Plugin::setProgramName(const std::string& name)
{
    char buf[kTextBuffer] = {};
    vst::copyText(buf, name.c_str());
    dispatch(vst::effSetProgramName, 0, 0, buf);
}

std::string Plugin::programNameIndexed(int index)
{
    if (index < 0 || index >= effect_->numPrograms)
        return {};
    char buf[kTextBuffer] = {};
    if (dispatch(vst::effGetProgramNameIndexed, index, -1, buf) != 0) {
        buf[kTextBuffer - 1] = '\0';
        return buf;
    }
    const int current = program();
    if (current == index)
        return programName();
    setProgram(index);
    std::string name = programName();
    setProgram(current);
    return name;
}

int Plugin::findProgram(const std::string& name)
{
    return findByName(name, effect_->numPrograms, [this](int i) { return programNameIndexed(i); });
}

std::vector<std::uint8_t> Plugin::getChunk(bool programOnly) const
{
    void* data = nullptr;
    VstIntPtr size = dispatch(vst::effGetChunk, programOnly ? 1 : 0, 0, &data);
    if (size <= 0 || !data)
        return {};
    auto* bytes = static_cast<const std::uint8_t*>(data);
    return std::vector<std::uint8_t>(bytes, bytes + size);
}

bool Plugin::setChunk(const std::vector<std::uint8_t>& data, bool programOnly)
{
    // The plug-in may keep reading while the call lasts only; a private copy
    // guards the caller's buffer against a plug-in that writes to it.
    std::vector<std::uint8_t> copy = data;
    return dispatch(vst::effSetChunk, programOnly ? 1 : 0, static_cast<VstIntPtr>(copy.size()),
                    copy.empty() ? nullptr : copy.data()) != 0;
}

void Plugin::processReplacing(float** inputs, float** outputs, int frames)
{
    ProcessScope scope;
    if (effect_->processReplacing)
        effect_->processReplacing(effect_, inputs, outputs, frames);
}

void Plugin::processAccumulating(float** inputs, float** outputs, int frames)
{
    ProcessScope scope;
    if (effect_->process)
        effect_->process(effect_, inputs, outputs, frames);
}

void Plugin::processBlocks(const float* const* inputs, float* const* outputs, std::size_t frames, int block,
                           bool accumulate)
{
    const int step = block > 0 ? block : std::max(1, blockSize_);
    const auto nIn = static_cast<std::size_t>(std::max(0, effect_->numInputs));
    const auto nOut = static_cast<std::size_t>(std::max(0, effect_->numOutputs));
    // Resized only when the plug-in changed its channel counts since loading.
    if (inPtrs_.size() != nIn)
        inPtrs_.assign(nIn, nullptr);
    if (outPtrs_.size() != nOut)
        outPtrs_.assign(nOut, nullptr);
    const bool replacing = !accumulate && effect_->processReplacing && canReplacing();
    for (std::size_t done = 0; done < frames;) {
        const int n = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(step), frames - done));
        for (std::size_t c = 0; c < nIn; ++c)
            inPtrs_[c] = const_cast<float*>(inputs[c]) + done;
        for (std::size_t c = 0; c < nOut; ++c)
            outPtrs_[c] = outputs[c] + done;
        if (replacing)
            processReplacing(inPtrs_.data(), outPtrs_.data(), n);
        else
            processAccumulating(inPtrs_.data(), outPtrs_.data(), n);
        done += static_cast<std::size_t>(n);
    }
}

bool Plugin::editGetRect(int& width, int& height) const
{
    vst::ERect* rect = nullptr;
    dispatch(vst::effEditGetRect, 0, 0, &rect);
    if (!rect)
        return false;
    width = rect->right - rect->left;
    height = rect->bottom - rect->top;
    return width > 0 && height > 0;
}

bool Plugin::editOpen(void* parentWindow)
{
    if (editorOpen_)
        editClose();
    // Some plug-ins answer 0 from a successful open; the flag is what counts.
    dispatch(vst::effEditOpen, 0, 0, parentWindow);
    editorOpen_ = true;
    return true;
}

bool Plugin::editOpen(std::uintptr_t windowId) { return editOpen(reinterpret_cast<void*>(windowId)); }

void Plugin::editIdle()
{
    if (editorOpen_)
        dispatch(vst::effEditIdle);
}

void Plugin::editClose()
{
    if (!editorOpen_)
        return;
    dispatch(vst::effEditClose);
    editorOpen_ = false;
}

bool Plugin::editKeyDown(int character, int virtualKey, int modifiers)
{
    return dispatch(vst::effEditKeyDown, character, virtualKey, nullptr, static_cast<float>(modifiers)) != 0;
}

bool Plugin::editKeyUp(int character, int virtualKey, int modifiers)
{
    return dispatch(vst::effEditKeyUp, character, virtualKey, nullptr, static_cast<float>(modifiers)) != 0;
}

std::vector<HostEvent> Plugin::events() const
{
    std::lock_guard<std::mutex> lock(eventsMutex_);
    return events_;
}

void Plugin::clearEvents()
{
    std::lock_guard<std::mutex> lock(eventsMutex_);
    events_.clear();
}

std::vector<HostEvent> Plugin::takeEvents()
{
    std::lock_guard<std::mutex> lock(eventsMutex_);
    std::vector<HostEvent> taken;
    taken.swap(events_);
    return taken;
}

void Plugin::record(const HostEvent& event)
{
    std::lock_guard<std::mutex> lock(eventsMutex_);
    events_.push_back(event);
}

VstIntPtr Plugin::callback(vst::AEffect* effect, vst::int32 opcode, vst::int32 index, VstIntPtr value,
                           void* ptr, float opt)
{
    Plugin* self =
        effect && effect->magic == vst::kEffectMagic ? static_cast<Plugin*>(effect->user) : nullptr;
    if (!self)
        self = tLoading;
    if (opcode == vst::audioMasterVersion)
        return self ? self->config_.versionAnswer : vst::kVstVersion;
    if (!self)
        return 0;
    return self->answer(opcode, index, value, ptr, opt);
}

VstIntPtr Plugin::answer(vst::int32 opcode, vst::int32 index, VstIntPtr value, void* ptr, float opt)
{
    using namespace vst;
    switch (opcode) {
    case audioMasterAutomate:
        record({HostEvent::Kind::Automate, index, opt, 0});
        return 1;
    case audioMasterCurrentId:
        return effect_ ? effect_->uniqueID : 0;
    case audioMasterIdle:
        record({HostEvent::Kind::Idle, 0, 0, 0});
        return 1;
    case audioMasterGetTime:
        return 0;
    case audioMasterIOChanged:
        // The plug-in changed its channels or latency: read the record again.
        if (effect_ && effect_->initialDelay != latency_.load(std::memory_order_relaxed)) {
            latency_.store(effect_->initialDelay, std::memory_order_relaxed);
            latencyChanges_.fetch_add(1, std::memory_order_relaxed);
        }
        record({HostEvent::Kind::IOChanged, 0, 0, 0});
        return 1;
    case audioMasterSizeWindow:
        record({HostEvent::Kind::SizeWindow, index, 0, static_cast<int>(value)});
        return 1;
    case audioMasterGetSampleRate:
        return static_cast<VstIntPtr>(sampleRate_);
    case audioMasterGetBlockSize:
        return blockSize_;
    case audioMasterGetInputLatency:
    case audioMasterGetOutputLatency:
        return 0;
    case audioMasterGetCurrentProcessLevel:
        return tInProcess ? 2 : 1; // realtime : user interface
    case audioMasterGetAutomationState:
        return 1; // off
    case audioMasterGetVendorString:
        vst::copyText(static_cast<char*>(ptr), config_.vendor.c_str(), kVstMaxVendorStrLen);
        return 1;
    case audioMasterGetProductString:
        vst::copyText(static_cast<char*>(ptr), config_.product.c_str(), kVstMaxProductStrLen);
        return 1;
    case audioMasterGetVendorVersion:
        return config_.vendorVersion;
    case audioMasterCanDo: {
        if (!ptr)
            return 0;
        static const char* const yes[] = {"supplyIdle", "sizeWindow", "startStopProcess"};
        const char* what = static_cast<const char*>(ptr);
        for (const char* y : yes)
            if (std::strcmp(what, y) == 0)
                return 1;
        return 0;
    }
    case audioMasterGetLanguage:
        return 1; // English
    case audioMasterGetDirectory:
        return reinterpret_cast<VstIntPtr>(directory_.c_str());
    case audioMasterUpdateDisplay:
        record({HostEvent::Kind::UpdateDisplay, 0, 0, 0});
        return 1;
    case audioMasterBeginEdit:
        record({HostEvent::Kind::BeginEdit, index, 0, 0});
        return 1;
    case audioMasterEndEdit:
        record({HostEvent::Kind::EndEdit, index, 0, 0});
        return 1;
    default:
        return 0;
    }
}

} // namespace host
