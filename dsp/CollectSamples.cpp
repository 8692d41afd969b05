#include "dsp/CollectSamples.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

CollectSamples::CollectSamples(int inputs, int n, int outputs)
    : numInputs(std::max(inputs, 1)), numOutputs(outputs < 0 ? std::max(inputs, 1) : outputs),
      blockLength(std::max(n, 1)), inBlock(2 * blockLength, 0.0f), outBlock(2 * blockLength, 0.0f),
      sameChannels(outputs == -1 || outputs == inputs)
{}

CollectSamples::~CollectSamples() = default;

void CollectSamples::reset()
{
    fillPosition = 0;
    std::fill(inBlock.begin(), inBlock.end(), 0.0f);
    std::fill(outBlock.begin(), outBlock.end(), 0.0f);
}

void CollectSamples::entry(float** in, float** out, int count)
{
    if (count <= 0)
        return;
    if (numInputs == 1 && numOutputs == 1)
        collectMono(in, out, count);
    else if (sameChannels)
        collectSame(in, out, count);
    else
        collectDifferent(in, out, count);
}

void CollectSamples::collectMono(float** in, float** out, int count) { collect<1>(in, out, count, 1); }

void CollectSamples::collectSame(float** in, float** out, int count)
{
    if (numInputs == 1)
        collect<1>(in, out, count, numOutputs);
    else
        collect<2>(in, out, count, numOutputs);
}

void CollectSamples::collectDifferent(float** in, float** out, int count)
{
    if (numInputs == 1)
        collect<1>(in, out, count, numOutputs);
    else
        collect<2>(in, out, count, numOutputs);
}

void CollectSamples::processCollected(float*, float*) {}

template <int Lanes>
void CollectSamples::collect(float** in, float** out, int count, int outputs)
{
    const int n = blockLength;
    int done = 0;
    while (done < count) {
        const int p = fillPosition;
        const int k = std::min(count - done, n - p);
        float* ib = inBlock.data() + 2 * p;
        const float* ob = outBlock.data() + 2 * p;
        // Read the input before writing the output: the host may process in place.
        const float* l = in[0] + done;
        if constexpr (Lanes == 2) {
            const float* r = in[1] + done;
            int i = 0;
#if defined(__SSE2__)
            for (; i + 4 <= k; i += 4) {
                const __m128 a = _mm_loadu_ps(l + i);
                const __m128 b = _mm_loadu_ps(r + i);
                _mm_storeu_ps(ib + 2 * i, _mm_unpacklo_ps(a, b));
                _mm_storeu_ps(ib + 2 * i + 4, _mm_unpackhi_ps(a, b));
            }
#endif
            for (; i < k; ++i) {
                ib[2 * i] = l[i];
                ib[2 * i + 1] = r[i];
            }
        } else {
            for (int i = 0; i < k; ++i)
                ib[2 * i] = l[i];
        }
        int c = 0;
        if (Lanes == 2 && outputs >= 2) {
            // Both lanes in one pass; the right one is stored last, as below.
            float* o0 = out[0] + done;
            float* o1 = out[1] + done;
            int i = 0;
#if defined(__SSE2__)
            for (; i + 4 <= k; i += 4) {
                const __m128 a = _mm_loadu_ps(ob + 2 * i);
                const __m128 b = _mm_loadu_ps(ob + 2 * i + 4);
                _mm_storeu_ps(o0 + i, _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
                _mm_storeu_ps(o1 + i, _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
            }
#endif
            for (; i < k; ++i) {
                o0[i] = ob[2 * i];
                o1[i] = ob[2 * i + 1];
            }
            c = 2;
        }
        for (; c < outputs; ++c) {
            float* o = out[c] + done;
            if (c < Lanes)
                for (int i = 0; i < k; ++i)
                    o[i] = ob[2 * i + c];
            else
                std::memset(o, 0, sizeof(float) * k);
        }
        done += k;
        if (p + k < n) {
            fillPosition = p + k;
        } else {
            processCollected(inBlock.data(), outBlock.data());
            fillPosition = 0;
        }
    }
}
