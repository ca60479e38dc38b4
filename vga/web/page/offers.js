// What the page offers of the flag it waves, once it has made one or been
// given one in a link: its flag.bmp to download, and a link that carries it.

const download = document.getElementById("download");
const share = document.getElementById("share");

function offer(made, link) {
    if (download.href)
        URL.revokeObjectURL(download.href);
    download.href = URL.createObjectURL(new Blob([made.file], {type: "image/bmp"}));
    download.hidden = false;
    share.href = link;
    share.title = `${link.length} characters`;
    share.hidden = false;
}
