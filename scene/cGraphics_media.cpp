// The graphics element's entry points into its video and particle kinds.
#include "scene/cGraphics.h"

#include "scene/cParticleKindPart.h"
#include "scene/cVideoKindPart.h"

void cGraphics::UploadVideoFrame() {
    // Each entry point acts only when the kind part is of the matching type; other kinds, or no
    // part, do nothing.
    if (auto* video = dynamic_cast<cVideoKindPart*>(mKindPart.get())) video->UploadFrame(*this);
}

void cGraphics::CreateVideoTexture() {
    if (auto* video = dynamic_cast<cVideoKindPart*>(mKindPart.get())) video->CreateTexture(*this);
}

void cGraphics::BindParticlesMask() {
    if (auto* particles = dynamic_cast<cParticleKindPart*>(mKindPart.get())) particles->BindMask(*this);
}

cParticleEffectInstance* cGraphics::GetParticleInstance() const {
    auto* particles = dynamic_cast<cParticleKindPart*>(mKindPart.get());
    // Gives null when the graphic has no particle part.
    return particles ? particles->GetInstance() : nullptr;
}
