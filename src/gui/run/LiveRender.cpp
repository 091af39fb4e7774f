#include "gui/run/LiveRender.h"

#include "gui/Ids.h"

LiveRender::LiveRender(LiveRenderHost liveHost) : host(std::move(liveHost))
{
    Bind(wxEVT_THREAD, &LiveRender::OnRendered, this, ID_LIVE_RENDER_DONE);
    // The worker only queues an event; the result is taken on this thread.
    renderer = std::make_unique<PlaybackRenderer>(
        [this] { wxQueueEvent(this, new wxThreadEvent(wxEVT_THREAD, ID_LIVE_RENDER_DONE)); });
}

LiveRender::~LiveRender()
{
    renderer.reset();
}

void LiveRender::Request()
{
    if (renderer->Busy())
    {
        // The one in flight is for older values: stop it, start the newest
        // when it has gone.
        if (!waiting)
            ++counts.cancelled;
        waiting = true;
        ++tag;
        renderer->Cancel();
        return;
    }
    StartNewest();
}

void LiveRender::Drop()
{
    waiting = false;
    ++tag;
    if (renderer->Busy())
        renderer->Cancel();
}

void LiveRender::StartNewest()
{
    waiting = false;
    GenerationSettings settings = host.settings();
    // The window's thread stays free for the next move of the hand.
    settings.request.yieldToSave = false;
    host.keepScript();
    if (renderer->Start(0, tag, settings))
    {
        ++counts.started;
        renderingScript = settings.request.scriptText;
    }
}

void LiveRender::OnRendered(wxThreadEvent&)
{
    RenderedFrame frame;
    if (!renderer->Collect(frame))
        return;
    if (frame.tag == tag && !frame.result.cancelled)
    {
        ++counts.shown;
        host.show(renderingScript, frame.result, frame.elapsedMs);
    }
    if (waiting)
        StartNewest();
}
