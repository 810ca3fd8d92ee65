// Shows a new version of the page in the preview without reloading it:
// while the page's head stays the same only the nodes of the body that
// differ are replaced, so the style sheets and pictures stay loaded, nothing
// flickers, the scroll position stays, and the engine lays out again only
// what changed. The place that changed is kept in view when it was in view
// before. Pages with scripts never come here twice: the window loads them
// afresh, so their scripts run as in any load.
// Called with the page's whole text; answers how it showed it ("patch" or
// "document") and how long parsing and patching took, in milliseconds.
(function (html) {
    const started = performance.now();
    const incoming = new DOMParser().parseFromString(html, 'text/html');
    const parsed = performance.now();
    const previousHead = window.__folvanePreviewHead;
    window.__folvanePreviewHead = incoming.head.innerHTML;
    const sameAttributes = (a, b) => {
        if (a.attributes.length !== b.attributes.length)
            return false;
        for (const attribute of a.attributes) {
            if (b.getAttributeNS(attribute.namespaceURI, attribute.localName) !== attribute.value)
                return false;
        }
        return true;
    };
    if (previousHead !== incoming.head.innerHTML || !document.body ||
        !sameAttributes(document.body, incoming.body)) {
        const x = window.scrollX, y = window.scrollY;
        document.open();
        document.write(html);
        document.close();
        const restore = () => window.scrollTo(x, y);
        restore();
        window.addEventListener('load', restore, { once: true });
        return { how: 'document', parse: parsed - started, apply: performance.now() - parsed, layout: 0 };
    }

    const inView = (node) => {
        const range = document.createRange();
        range.selectNodeContents(node);
        const box = range.getBoundingClientRect();
        return box.bottom >= 0 && box.top <= window.innerHeight;
    };

    // Changes only the characters that differ, so the engine shapes again
    // only those and keeps what it knows of the rest of the line's text.
    function replaceChangedText(node, text) {
        const old = node.data;
        let start = 0;
        while (start < old.length && start < text.length && old[start] === text[start])
            ++start;
        let endOld = old.length, endNew = text.length;
        while (endOld > start && endNew > start && old[endOld - 1] === text[endNew - 1]) {
            --endOld;
            --endNew;
        }
        node.replaceData(start, endOld - start, text.slice(start, endNew));
    }

    // The sibling nodes from `first` to `last`, both included.
    const run = (first, last) => {
        const nodes = [];
        for (let node = first; node; node = node.nextSibling) {
            nodes.push(node);
            if (node === last)
                break;
        }
        return nodes;
    };

    // Makes the children of `now` equal to those of `next`, which it takes
    // from: the equal runs at both ends stay, a single changed node of the
    // same kind is followed down, anything else in between is replaced.
    // Walks the siblings instead of listing them, as a long body holds
    // thousands. Answers the changed node and whether the place was in view
    // before.
    function patch(now, next) {
        let first = now.firstChild, firstNext = next.firstChild;
        while (first && firstNext && first.isEqualNode(firstNext)) {
            first = first.nextSibling;
            firstNext = firstNext.nextSibling;
        }
        if (!first && !firstNext)
            return null;
        // The last nodes equal from the start, where the walk from the end stops.
        const equalTo = first ? first.previousSibling : now.lastChild;
        const equalToNext = firstNext ? firstNext.previousSibling : next.lastChild;
        let last = now.lastChild, lastNext = next.lastChild;
        while (last !== equalTo && lastNext !== equalToNext && last.isEqualNode(lastNext)) {
            last = last.previousSibling;
            lastNext = lastNext.previousSibling;
        }
        const removed = last === equalTo ? [] : run(first, last);
        const added = lastNext === equalToNext ? [] : run(firstNext, lastNext);
        const place = first || equalTo || now;
        if (removed.length === 1 && added.length === 1) {
            const old = removed[0], replacement = added[0];
            if (old.nodeType === Node.TEXT_NODE && replacement.nodeType === Node.TEXT_NODE) {
                const wasInView = inView(old);
                replaceChangedText(old, replacement.nodeValue);
                return { node: old, wasInView };
            }
            if (old.nodeType === Node.ELEMENT_NODE && old.nodeName === replacement.nodeName &&
                sameAttributes(old, replacement))
                return patch(old, replacement);
        }
        const wasInView = inView(place);
        const following = last ? last.nextSibling : now.firstChild;
        for (const node of removed)
            now.removeChild(node);
        let shown = null;
        for (const node of added) {
            const adopted = document.adoptNode(node);
            now.insertBefore(adopted, following);
            shown = shown || adopted;
        }
        return { node: shown || following || now, wasInView };
    }

    const changed = patch(document.body, incoming.body);
    // Lays the page out now rather than at the next frame, while the engine
    // waits for that frame anyway; the place that changed is looked for in
    // that layout.
    const patched = performance.now();
    void document.documentElement.offsetHeight;
    const laidOut = performance.now();
    if (changed && changed.wasInView) {
        const node = changed.node;
        const element = node.nodeType === Node.ELEMENT_NODE ? node : node.parentElement;
        if (element && !inView(node))
            element.scrollIntoView({ block: 'nearest' });
    }
    return {
        how: 'patch', parse: parsed - started, apply: patched - parsed + performance.now() - laidOut,
        layout: laidOut - patched
    };
})
